#include "system/DesktopEntry.h"

namespace tavelo {

std::string quoteExecArgument(std::string_view argument) {
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    out += '"';
    return out;
}

std::string escapeDesktopEntryValue(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ':
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string autostartDesktopEntry(const std::filesystem::path& program) {
    std::string text = "[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Tavelo - Camera Settings Tool\n"
                       "Comment=Applies the camera settings profiles at login\n"
                       "Icon=tavelo\n"
                       "Exec=";
    text += escapeDesktopEntryValue(quoteExecArgument(program.string()));
    text += "\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n";
    return text;
}

} // namespace tavelo
