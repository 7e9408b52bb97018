#include "document/naming.h"

#include <algorithm>

namespace dmrcps {

std::string nameCandidate(std::string_view base, NameForm form, std::size_t n) {
    const bool spaced = form == NameForm::Spaced || (form == NameForm::SpacedBelow1000 && n < 1000);
    std::string name(base);
    if (spaced) {
        name += ' ';
    }
    return name + std::to_string(n);
}

std::string defaultName(std::string_view base, NameForm form, std::size_t maxNumber,
                        const std::vector<std::string>& taken) {
    std::string candidate = nameCandidate(base, form, 1);
    for (std::size_t n = 1; n <= maxNumber; ++n) {
        candidate = nameCandidate(base, form, n);
        if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
            return candidate;
        }
    }
    return candidate;
}

}  // namespace dmrcps
