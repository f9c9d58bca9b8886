#include "system/SplitList.h"

namespace tavelo {

std::vector<std::string> splitList(std::string_view text, std::string_view separator, EmptyFields empty) {
    std::vector<std::string> fields;
    for (;;) {
        const auto pos = separator.empty() ? std::string_view::npos : text.find(separator);
        const std::string_view field = text.substr(0, pos);
        if (!field.empty() || empty == EmptyFields::Keep)
            fields.emplace_back(field);
        if (pos == std::string_view::npos)
            break;
        text.remove_prefix(pos + separator.size());
    }
    return fields;
}

std::string joinList(const std::vector<std::string>& fields, std::string_view separator, EmptyFields empty) {
    if (fields.empty())
        return {};
    std::string joined = fields.front();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        if (!fields[i].empty() || empty == EmptyFields::Keep) {
            joined += separator;
            joined += fields[i];
        }
    }
    return joined;
}

} // namespace tavelo
