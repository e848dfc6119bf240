#pragma once
// The one exception type of the dataflow framework, the quantities library
// and the analysis network: a one-byte error code that selects a message
// format from a fixed table, and an argument text whose line-separated parts
// fill the format's "%s" placeholders. Code 0 carries a complete message.
//
// The table is built on first use (thread-safe) and only read afterwards, so
// any thread may form messages. Exceptions are plain values, thrown by copy.
#include <cstdint>
#include <string>

class errorNames {
public:
    enum errorCodes : std::uint8_t {
        noCode = 0,
        userInterrupt = 1,
        cannotReadFile = 2,
        cannotWriteFile = 3,
        syntaxError = 4,
        variableNotFound = 5,
        dataTooLong = 6,
        inputDataInvalid = 7,
        notEnoughData = 8,
        invalidValue = 9,
        staticProblem = 10,
        systemConfiguration = 11,
        badParameters = 237,
        historyLost = 238,
        unknownSignal = 239,
        systemInitFailed = 240,
        builderAssertion = 241,
        inheritorAssertion = 242,
        pieceNotFound = 243,
        unusableRequirements = 244,
        illegalConfiguration = 245,
        disabledFunction = 246,
        engineAssertion = 247,
        quantityInitFailed = 248,
        qUninitializedReference = 250,
        qOutOfRange = 251,
        qNoQuotientType = 252,
        qNoProductType = 253,
        qLengthMismatch = 254,
        qTypeMismatch = 255,
    };

    // The format text of a code, or null when the table has no entry for it.
    static const char* format(errorCodes code);
};

class frmException {
public:
    // Code 0: the text is the whole message.
    explicit frmException(const std::string& text);
    explicit frmException(const char* text);
    // The arguments for the format's placeholders, separated by "\n".
    frmException(errorNames::errorCodes code, const std::string& arguments);

    // The finished message: the code's format with the arguments in place.
    std::string message() const;
    errorNames::errorCodes code() const { return m_code; }
    const std::string& text() const { return m_text; }

private:
    std::string m_text;
    errorNames::errorCodes m_code;
};

// Thrown by the quantities library (codes 250 to 255).
class qException : public frmException {
public:
    using frmException::frmException;
};

// Thrown by the engine's value table (code 0, composed text).
class valueException : public frmException {
public:
    using frmException::frmException;
};

// first + "\n" + second: the argument list of a two-argument code.
std::string joinArguments(const std::string& first, const std::string& second);

// The value written in the base (2 to 37; digits past "Z" continue in ASCII
// order); the empty text for any other base.
std::string intToText(long long value, int base);

// Reads an integer from the first "-", decimal digit or upper-case digit of
// the base on; every other character after it is skipped. 0 for a bad base.
long long textToInt(const std::string& text, int base);
