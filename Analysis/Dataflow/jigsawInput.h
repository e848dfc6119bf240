#pragma once
// An input of a piece: a window of frames of one stream around the piece's
// current position. The current frame is the one that ends at the position;
// a full window holds the L - D - 1 frames before it, itself and the D
// frames after it. The window data is a scalar when width * L is 1, a copy
// multiplied by the window shape when a shape is set, else a view into the
// stream's buffer (nothing copied).
//
// Owned by its piece; settings are -1 (unset) until the builder or the
// negotiation sets them.
#include "Analysis/Dataflow/qRefVector.h"
#include "Analysis/Dataflow/windowShape.h"

#include <memory>
#include <string>

class jigsawHost;
class jigsawPiece;
class jigsawStream;

class jigsawInput {
public:
    jigsawInput(jigsawPiece& piece, const std::string& source);
    jigsawInput(const jigsawInput&) = delete;
    jigsawInput& operator=(const jigsawInput&) = delete;
    ~jigsawInput();

    void setWindowLength(int frames);
    void setShape(std::unique_ptr<windowShape> shape);
    void setDelay(int frames) { m_delay = frames; }
    void setMinimumPartialWindow(int frames) { m_minimumPartialWindow = frames; }
    void setStep(int ticks) { m_step = ticks; }
    void setRequired(bool required) { m_required = required; }

    const std::string& source() const { return m_source; }
    jigsawPiece& piece() const { return *m_piece; }
    jigsawStream* stream() const { return m_stream; }
    int requestSlot() const { return m_requestSlot; }
    int windowLength() const { return m_windowLength; }
    int delay() const { return m_delay; }
    int minimumPartialWindow() const { return m_minimumPartialWindow; }
    const windowShape* shape() const { return m_shape.get(); }
    bool required() const { return m_required; }
    int step() const { return m_step; }
    const quantity& windowData() const { return *m_windowData; }
    int validStart() const { return m_validStart; }
    // Width of the output read (0 while unresolved).
    int sourceWidth() const;

    // Binds the input to its stream and registers its data request.
    bool resolve();
    // 0 no window, 1 full, 2 partial at the start of the data, 3 partial
    // with the frames after the current one missing.
    int windowState(int position) const;
    void fetchWindow(int position);
    // Moves the data request on; false when the history this input needs is gone.
    bool advance(int position, jigsawHost& host);
    int earliestPosition() const;
    void resetWindowData();

private:
    std::string m_source;
    jigsawPiece* m_piece;
    jigsawStream* m_stream = nullptr;
    int m_requestSlot = -1;
    int m_windowLength = -1;
    int m_delay = -1;
    int m_minimumPartialWindow = -1;
    std::unique_ptr<windowShape> m_shape;
    bool m_required = true;
    int m_step = -1;
    std::unique_ptr<quantity> m_windowData;
    // The holder in its own type (one of them is m_windowData).
    qScalar* m_scalar = nullptr;
    qVector* m_vector = nullptr;
    qRefVector* m_view = nullptr;
    int m_validStart = 0;
    // The weights of the last window: cached weights never change, so the
    // shape's cache is asked again only when length or parameter change.
    const qVector* m_weights = nullptr;
    int m_weightsLength = -1;
    int m_weightsParameter = -1;
};
