#include "calculators.h"

namespace calculators {

std::string FailureReportText(std::string_view message)
{
    std::string text(message);
    // A UTF-8 byte of a character beyond ASCII is 0x80 or above, so the last byte sorts after
    // "." exactly when the last character does.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

char DecimalSeparatorOf(std::string_view symbol)
{
    if (symbol.empty() || static_cast<unsigned char>(symbol.front()) >= 0x80)
        return '.';
    return symbol.front();
}

} // namespace calculators
