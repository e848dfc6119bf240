#pragma once
// One named node of a network: its behaviour (a jigsawFunction), numbered
// inputs and ordered outputs, and its position and step in ticks. The five
// passes negotiate the builder's settings against the piece class's
// declarations, validate the bounds and place the piece at its start
// position; they raise frmException 244 (unusable declaration), 245 (a
// setting or bound violated), 246 or 238, with the piece name and a text.
//
// Owned by its host; owns its function, inputs and outputs.
#include "Analysis/Dataflow/jigsawFunction.h"
#include "Analysis/Dataflow/jigsawInput.h"
#include "Analysis/Dataflow/jigsawStream.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class jigsawHost;

class jigsawPiece {
public:
    jigsawPiece(const std::string& name, std::unique_ptr<jigsawFunction> function, jigsawHost& host, int step);
    jigsawPiece(const jigsawPiece&) = delete;
    jigsawPiece& operator=(const jigsawPiece&) = delete;
    // Destroys the function, then the inputs in number order, then the outputs.
    ~jigsawPiece();

    // Answers the input's number.
    int addInput(std::unique_ptr<jigsawInput> input);
    // Answers the output's index; sets up its dump when the host dumps.
    int addOutput(std::unique_ptr<jigsawOutput> output);

    void negotiateInputs();
    void negotiateOutputs();
    void negotiateWindows();
    void validate();
    void place();

    // The piece that writes the stream input n reads (246 when unresolved).
    jigsawPiece& inputPiece(int n);
    // Moves the piece and advances every input (238 when a required input's
    // history is gone).
    void setPosition(int position);
    // One execution; only while the function's inputsState answers 0.
    void execute();

    const std::string& name() const { return m_name; }
    int position() const { return m_position; }
    int step() const { return m_step; }
    void setStep(int step) { m_step = step; }
    bool placed() const { return m_placed; }
    void clearPlaced() { m_placed = false; }
    jigsawFunction& function() const { return *m_function; }
    jigsawHost& host() const { return *m_host; }
    int inputCount() const { return static_cast<int>(m_inputs.size()); }
    int outputCount() const { return static_cast<int>(m_outputs.size()); }
    // The inputs by number, for walking them all.
    const std::map<int, std::unique_ptr<jigsawInput>>& inputs() const { return m_inputs; }
    // Checked accessors (code 237 for a number that does not exist).
    jigsawInput& input(int n) const;
    jigsawOutput& output(int n) const;

private:
    [[noreturn]] void fail(int code, const std::string& text) const;
    int referenceInput(int place, const struct jigsawFunction::inputLimits& limits) const;
    void negotiateStep(int i, const jigsawFunction::inputLimits::input& e, int place, int reference);
    void negotiateWindowLength(int i, const jigsawFunction::inputLimits::input& e, int place, int reference);
    void negotiateWidth(int i, const jigsawFunction::inputLimits::input& e, int place, int reference);
    void negotiateDelay(int i, const jigsawFunction::inputLimits::input& e, int place, int reference);
    void negotiateMinimumPartialWindow(int i, const jigsawFunction::inputLimits::input& e, int place,
                                       int reference);

    std::string m_name;
    std::map<int, std::unique_ptr<jigsawInput>> m_inputs;
    std::vector<std::unique_ptr<jigsawOutput>> m_outputs;
    int m_position = 0;
    int m_step;
    bool m_placed = false;
    std::unique_ptr<jigsawFunction> m_function;
    jigsawHost* m_host;
};

// Raises code 245 with the piece name and the text when the condition is false.
void requireCondition(bool condition, const std::string& pieceName, const std::string& text);
