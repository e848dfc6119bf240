#pragma once
// A piece class whose declarations a test chooses, and helpers to read the
// failures of the negotiation.
#include "Analysis/Dataflow/frmException.h"
#include "Analysis/Dataflow/jigsawHost.h"

#include <functional>
#include <string>

using inputDeclaration = struct jigsawFunction::inputLimits;
using outputDeclaration = struct jigsawFunction::outputSettings;

class declaredFunction : public jigsawFunction {
public:
    using inputEntry = jigsawFunction::inputLimits::input;
    using outputEntry = jigsawFunction::outputSettings::output;

    declaredFunction(inputDeclaration limits, outputDeclaration settings,
                     std::function<void(declaredFunction&)> body = {})
        : m_limits(std::move(limits)), m_settings(std::move(settings)), m_body(std::move(body))
    {
    }

    void compute() override
    {
        if (m_body)
            m_body(*this);
    }
    const struct inputLimits& inputLimits() const override { return m_limits; }
    const struct outputSettings& outputSettings() const override { return m_settings; }
    std::string checkConfiguration() override { return complaint; }

    // The protected services, for the test bodies.
    using jigsawFunction::finishOutputs;
    using jigsawFunction::flushOutputs;
    using jigsawFunction::inputData;
    using jigsawFunction::inputValidStart;
    using jigsawFunction::writeOutput;

    std::string complaint;

private:
    inputDeclaration m_limits;
    outputDeclaration m_settings;
    std::function<void(declaredFunction&)> m_body;
};

// Any number of inputs of any kind; outputs as the builder adds them.
inline std::unique_ptr<declaredFunction> anything(std::function<void(declaredFunction&)> body = {})
{
    return std::make_unique<declaredFunction>(
        inputDeclaration{jigsawFunction::any, {}, {}}, outputDeclaration{jigsawFunction::any, {}, {}},
        std::move(body));
}

// The message of the frmException that f raises, "code: message".
template <class F>
std::string failureOf(F&& f)
{
    try {
        f();
    } catch (const frmException& e) {
        return std::to_string(e.code()) + ": " + e.message();
    }
    return "no failure";
}

// Adds a piece without inputs and with one output of the given width,
// initialises the host and answers the output.
inline jigsawOutput& initialisedOutput(jigsawHost& host, const std::string& piece, int step, int width)
{
    host.addPiece(piece, anything());
    host.setPieceStep(piece, step);
    host.addOutput(piece, "", 1, width);
    if (!host.initialize())
        throw frmException("initialisation failed");
    return host.findPiece(piece)->output(0);
}
