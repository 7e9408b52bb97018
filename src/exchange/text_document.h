#pragma once

#include <string_view>

#include "exchange/text_form.h"
#include "image/codeplug_image.h"

namespace dmrcps {

class LangReader;
class SettingsFile;

// The image a text is applied over when no other is named: a new document's,
// dated on a fixed day so that a text reads the same whatever day it is
// written or read.
CodeplugImage textBase(const SettingsFile& settings, LangReader& lang);

// importText, then the document's rules run on the result as they do on a
// file being opened: the image the text stands for.
TextImport importDocumentText(std::string_view text, CodeplugImage base);

// What a radio read back after a write of `sent` should hold: `sent`, with
// the radio's own blocks (those below the first block the write sends: the
// radio's information, and the alignment data unless it was sent) and the
// save date the write stamped taken from `readBack`, and every block's tag
// byte as the transfer stamps it, so that only what the write should have
// changed is compared.
CodeplugImage expectedReadBack(CodeplugImage sent, const CodeplugImage& readBack,
                               bool alignmentWritten);

}  // namespace dmrcps
