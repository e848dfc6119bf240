/*
 * Turns an error code and its argument text into a readable message, and converts integers to and
 * from text in a chosen base. message() fetches the format of the stored code through
 * errorNames::format() and puts the newline-separated arguments into its placeholders one after
 * another; joinArguments() builds such a list of two. Without a format, the stored text is the
 * message. The number functions do not depend on the exception class.
 */
#include "Analysis/Dataflow/frmException.h"

#include <map>

namespace {

// A code with no row here gets null from format(), and message() then shows the bare argument
// text. Each %s takes one argument, in the order in which the thrower joined them.
const std::map<errorNames::errorCodes, const char*>& messageTable()
{
    using E = errorNames;
    static const std::map<errorNames::errorCodes, const char*> table = {
        {E::userInterrupt, "User interrupt"},
        {E::cannotReadFile, "Cannot read file %s."},
        {E::cannotWriteFile, "Cannot write file %s."},
        {E::syntaxError, "Syntax error in file %s in line %s"},
        {E::variableNotFound, "Required variable %s was not found"},
        {E::dataTooLong, "Data is too long to be processed or computational frequency is too high."},
        {E::inputDataInvalid, "Input data is missing or invalid."},
        {E::notEnoughData, "Amount of data is not sufficient."},
        {E::invalidValue, "Invalid value was given to %s."},
        {E::staticProblem, "A static problem in program compilation: %s"},
        {E::systemConfiguration,
         "There is a problem with system configuration.\nFollowing warnings were issued:\n%s"},
        {E::qTypeMismatch, "Quantity type mismatch: Cannot convert %s to %s"},
        {E::qLengthMismatch,
         "The lengths of quantity containers in elementwise arithmetic do not match."},
        {E::qNoProductType, "No quantity type has been defined for requested multiplication."},
        {E::qNoQuotientType, "No quantity type has been defined for requested division."},
        {E::qOutOfRange, "Out of range reference to a quantity container"},
        {E::qUninitializedReference, "Tried to read or write though an uninitialized qRefVector"},
        {E::quantityInitFailed, "Error initializing quantity"},
        {E::engineAssertion, "Assertation failed in the engine function %s"},
        {E::disabledFunction, "Call to the disabled function %s"},
        {E::illegalConfiguration, "Illegal configuration in piece %s: %s."},
        {E::unusableRequirements, "Cannot use requirements for piece %s. %s Possible version conflict."},
        {E::pieceNotFound, "Could not find piece %s."},
        {E::inheritorAssertion, "Assertation failed in InheritorInterface function %s"},
        {E::builderAssertion, "Assertation failed in BuilderInterface function %s"},
        {E::systemInitFailed, "Initializing system %s failed"},
        {E::unknownSignal, "Signal %s was not recognized by jigsawFunction::reaction(int)"},
        {E::historyLost, "The input %s of piece %s does not have enough history left."},
        {E::badParameters, "Bad parameters were given to function %s"},
    };
    return table;
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    return c - 'A' + 10;
}

} // namespace

const char* errorNames::format(errorCodes code)
{
    const auto& table = messageTable();
    const auto found = table.find(code);
    return found == table.end() ? nullptr : found->second;
}

frmException::frmException(const std::string& text) : m_text(text), m_code(errorNames::noCode) {}

// A null pointer becomes the empty text, since a std::string must not be built from null.
frmException::frmException(const char* text)
    : m_text(text ? text : ""), m_code(errorNames::noCode)
{
}

frmException::frmException(errorNames::errorCodes code, const std::string& arguments)
    : m_text(arguments), m_code(code)
{
}

// With illegalConfiguration and the arguments P and Bad step, the result is "Illegal configuration
// in piece P: Bad step." Arguments beyond the last placeholder are dropped, and placeholders left
// without an argument stay in the text as %s.
std::string frmException::message() const
{
    const char* format = m_code == errorNames::noCode ? nullptr : errorNames::format(m_code);
    if (!format)
        return m_text;
    std::string result = format;
    std::string::size_type begin = 0;
    while (begin < m_text.size()) {
        // Skips a whole run of line breaks, so an empty argument uses no placeholder and the next
        // one moves up into its place.
        begin = m_text.find_first_not_of('\n', begin);
        if (begin == std::string::npos)
            break;
        std::string::size_type end = m_text.find('\n', begin);
        if (end == std::string::npos)
            end = m_text.size();
        // Always the first placeholder left, even one an argument brought in.
        const std::string::size_type place = result.find("%s");
        if (place == std::string::npos)
            break;
        result.replace(place, 2, m_text, begin, end - begin);
        begin = end;
    }
    return result;
}

std::string joinArguments(const std::string& first, const std::string& second)
{
    return first + "\n" + second;
}

std::string intToText(long long value, int base)
{
    if (base < 2 || base > 37)
        return {};
    if (value == 0)
        return "0";
    // Negating in unsigned arithmetic also covers the lowest long long, whose positive counterpart
    // does not fit the signed type.
    unsigned long long magnitude = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                             : static_cast<unsigned long long>(value);
    std::string digits;
    // Digits come out lowest first and are put in front: 255 in base 16 gives F, then FF. Zero
    // would give no digit at all, hence the early return above.
    while (magnitude != 0) {
        const int digit = static_cast<int>(magnitude % static_cast<unsigned>(base));
        digits.insert(digits.begin(), static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10));
        magnitude /= static_cast<unsigned>(base);
    }
    if (value < 0)
        digits.insert(digits.begin(), '-');
    return digits;
}

long long textToInt(const std::string& text, int base)
{
    if (base < 2 || base > 37)
        return 0;
    // Base 16 gives F. For base 10 and below the result lies before A, so the letter range is
    // empty.
    const char lastLetter = static_cast<char>(base > 36 ? 'Z' : 'A' + base - 11);
    auto isDigit = [&](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= lastLetter); };
    std::string::size_type start = 0;
    while (start < text.size() && text[start] != '-' && !isDigit(text[start]))
        ++start;
    if (start == text.size())
        return 0;
    // Unsigned so that an overlong text wraps instead of overflowing.
    unsigned long long result = 0;
    // For x-12a3 in base 10, start is 1; the minus sign and the a are not digits, so result runs
    // through 1, 12 and 123, and the sign makes it -123.
    for (std::string::size_type i = start; i < text.size(); ++i)
        if (isDigit(text[i]))
            result = result * static_cast<unsigned>(base) + static_cast<unsigned>(digitValue(text[i]));
    return static_cast<long long>(text[start] == '-' ? 0ULL - result : result);
}
