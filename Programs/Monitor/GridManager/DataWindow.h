#pragma once
// DataWindow: a monitoring window as the grid sees it: something that puts
// itself at a place of the grid frame (client coordinates, pixels) and
// shows itself. The grid never owns or deletes one.
namespace Vaskel::Monitor {

class DataWindow {
public:
    virtual void Place(int left, int top, int width, int height) = 0;

protected:
    ~DataWindow() = default;
};

} // namespace Vaskel::Monitor
