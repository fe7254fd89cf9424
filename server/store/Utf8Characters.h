#pragma once

namespace server {

// A byte that starts no valid UTF-8 sequence stands for itself as this plus its value: above every
// character, so that invalid bytes compare by their value after all text.
inline constexpr char32_t InvalidUtf8Base = 0x110000;

// The next character of a UTF-8 text, at moved past it; at must be before end.
inline char32_t nextUtf8Character(const unsigned char *&at, const unsigned char *end)
{
    const unsigned char lead = *at++;
    if (lead < 0x80)
        return lead;
    int more = 0;
    char32_t code = 0;
    if ((lead & 0xE0) == 0xC0) {
        more = 1;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        more = 2;
        code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        more = 3;
        code = lead & 0x07;
    } else {
        return InvalidUtf8Base + lead;
    }
    if (end - at < more)
        return InvalidUtf8Base + lead;
    for (int i = 0; i < more; ++i) {
        if ((at[i] & 0xC0) != 0x80)
            return InvalidUtf8Base + lead;
        code = (code << 6) | (at[i] & 0x3F);
    }
    at += more;
    return code;
}

} // namespace server
