// SPDX-License-Identifier: GPL-3.0-or-later
// What a refusal's reason must be, whichever reader gives it.
#include "ReaderPromises.h"

namespace {

// UTF-8 as the box shows it: no stray, cut or overlong sequence, no surrogate.
bool WellFormedUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        int length = 0;
        // Leads that fit no branch keep length 0 and are refused: 80 to BF are continuation bytes,
        // C0 and C1 could only start overlong forms, and F5 upward would pass 10FFFF.
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead < 0xE0)
            length = 2;
        else if (lead >= 0xE0 && lead < 0xF0)
            length = 3;
        else if (lead >= 0xF0 && lead < 0xF5)
            length = 4;
        if (length == 0 || text.size() - at < static_cast<std::size_t>(length))
            return false;
        // The mask keeps the lead's payload bits: for E3 80 82, 0x7F >> 3 is 0x0F, leaving 3, and
        // the two continuation bytes bring the point to 0x3002.
        std::uint32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        // Indexed by length: E0 80 80 passes the byte tests but decodes to 0, below 0x800, so it
        // is overlong.
        const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < least[length] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000))
            return false;
        at += static_cast<std::size_t>(length);
    }
    return true;
}

} // namespace

std::string RefusalBrokenPromise(const std::string& reason)
{
    const std::string fullStop = "。";
    if (reason.empty())
        return "refused without a reason";
    // A NUL is well-formed UTF-8, so it needs its own search.
    if (!WellFormedUtf8(reason) || reason.find('\0') != std::string::npos)
        return "refused with a reason the box cannot show: " + reason;
    // The size is compared first because the unsigned subtraction would wrap on a shorter reason.
    if (reason.size() < fullStop.size() || reason.compare(reason.size() - fullStop.size(), fullStop.size(), fullStop) != 0)
        return "refused with a reason that is no sentence: " + reason;
    return {};
}
