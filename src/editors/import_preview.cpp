/*
 * Turns the result of a channel or contact import into ImportPreview texts from the language file.
 * Both builders stop at a refusal, leaving only its message as the summary and canImport false.
 * Otherwise they fill a summary, one row per taken entry, and rows for the listed skipped lines
 * through addSkipped.
 */
#include "editors/import_preview.h"

#include "resources/language.h"

namespace dmrcps {
namespace {

// A reason falls back to its own key when the language has no text for it, and any detail follows
// in parentheses.
std::string noteText(const LineNote& note, LangReader& lang) {
    std::string text = langText(lang, note.reasonKey);
    if (text.empty()) {
        text = note.reasonKey;
    }
    return note.detail.empty() ? text : text + " (" + note.detail + ")";
}

// Like noteText, but any detail follows after a space, without parentheses.
std::string errorText(const SheetError& error, LangReader& lang) {
    std::string text = langText(lang, error.messageKey);
    if (text.empty()) {
        text = error.messageKey;
    }
    return error.detail.empty() ? text : text + " " + error.detail;
}

void addSkipped(ImportPreview& preview, const std::vector<LineNote>& skipped,
                std::size_t skippedCount, LangReader& lang) {
    const std::string format = langText(lang, "IDS_PREVIEW_SKIPPED");
    for (const LineNote& note : skipped) {
        preview.rows.push_back(
            {std::to_string(note.line), {}, fillArguments(format, {noteText(note, lang)}), true});
    }
    // When fewer lines are listed than were skipped, more tells the rest: 25 skipped with 10
    // listed fills its %1 with 15.
    if (skippedCount > skipped.size()) {
        preview.more = fillArguments(langText(lang, "IDS_PREVIEW_MORE"),
                                     {std::to_string(skippedCount - skipped.size())});
    }
}

}  // namespace

// Only %1 to %9 are placeholders, one digit each, and one without an argument stays literal: "%1
// of %2" with {"3","5"} gives "3 of 5", and "%10" with one argument gives that argument followed
// by "0".
std::string fillArguments(std::string_view text, const std::vector<std::string>& arguments) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const auto n = static_cast<std::size_t>(text[i + 1] - '1');
            if (n < arguments.size()) {
                out += arguments[n];
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

ImportPreview channelImportPreview(const ChannelImport& result, LangReader& lang) {
    ImportPreview preview;
    if (result.error) {
        preview.summary = errorText(*result.error, lang);
        return preview;
    }
    preview.canImport = true;
    preview.summary =
        fillArguments(langText(lang, "IDS_PREVIEW_SUMMARY"),
                      {std::to_string(result.taken.size()), std::to_string(result.skippedCount)});
    const std::string taken = langText(lang, "IDS_PREVIEW_TAKEN");
    for (const ImportedChannel& ch : result.taken) {
        std::string text = taken;
        for (const LineNote& note : ch.notes) {
            text += "; " + noteText(note, lang);
        }
        // The entry is shown one-based: index 11 named Base becomes "12: Base".
        preview.rows.push_back(
            {std::to_string(ch.line), std::to_string(ch.index + 1) + ": " + ch.name, text, false});
    }
    addSkipped(preview, result.skipped, result.skippedCount, lang);
    return preview;
}

ImportPreview contactImportPreview(const UserImport& result, LangReader& lang) {
    ImportPreview preview;
    if (result.error) {
        preview.summary = errorText(*result.error, lang);
        return preview;
    }
    preview.canImport = true;
    preview.summary =
        fillArguments(langText(lang, "IDS_USERDB_SUMMARY"),
                      {std::to_string(result.rows), std::to_string(result.taken.size()),
                       std::to_string(result.skippedCount), std::to_string(result.unmatched),
                       std::to_string(result.overLimit)});
    const std::string taken = langText(lang, "IDS_PREVIEW_TAKEN");
    for (const ImportedContact& c : result.taken) {
        // Contacts show their ID after the name and only the taken text, with no notes.
        preview.rows.push_back(
            {std::to_string(c.line), c.name + " (ID " + std::to_string(c.id) + ")", taken, false});
    }
    addSkipped(preview, result.skipped, result.skippedCount, lang);
    return preview;
}

}  // namespace dmrcps
