/*
 * Splits and joins through the object's public fields: one method reads BaseString into
 * StringList, the other goes back, and BreakString and AllowEmptyString steer both.
 */
#include "system/TBrkApart.h"

namespace tavelo {

void TBrkApart::BreakApart() {
    StringList.clear();
    std::string rest = BaseString;
    for (;;) {
        // An empty separator would be found at 0 and erase nothing, so the loop would not end;
        // npos makes the whole text one field.
        const auto pos = BreakString.empty() ? std::string::npos : rest.find(BreakString);
        std::string field = pos == std::string::npos ? rest : rest.substr(0, pos);
        if (!field.empty() || AllowEmptyString)
            StringList.push_back(std::move(field));
        if (pos == std::string::npos)
            break;
        rest.erase(0, pos + BreakString.size());
    }
}

void TBrkApart::ReverseBreakApart() {
    if (StringList.empty()) {
        BaseString.clear();
        return;
    }
    BaseString = StringList.front();
    for (std::size_t i = 1; i < StringList.size(); ++i) {
        if (!StringList[i].empty() || AllowEmptyString) {
            BaseString += BreakString;
            BaseString += StringList[i];
        }
    }
}

std::vector<std::string> breakApart(const std::string& text, const std::string& separator) {
    TBrkApart splitter;
    splitter.BreakString = separator;
    splitter.BaseString = text;
    splitter.BreakApart();
    // A member is not moved from implicitly on return; the explicit move saves copying the list.
    return std::move(splitter.StringList);
}

} // namespace tavelo
