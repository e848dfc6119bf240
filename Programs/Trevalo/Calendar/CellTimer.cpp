/*
 * Makes the timers behind ICellTimer: each MakeCellTimer call asks the factory kept in a
 * function-local static, and a single-shot Qt timer is the fallback. Replacing the factory affects
 * later calls only.
 */
#include "Programs/Trevalo/Calendar/CellTimer.h"

#include <QGuiApplication>
#include <QTimer>

namespace Vaskel::Calendar {
namespace {

class QtCellTimer : public ICellTimer {
public:
    QtCellTimer(int intervalMs, std::function<void()> onTick)
    {
        m_timer.setSingleShot(true);
        m_timer.setInterval(intervalMs);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(onTick));
    }
    void Start() override { m_timer.start(); }
    void Stop() override { m_timer.stop(); }
    bool IsActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

CellTimerFactory& Factory()
{
    static CellTimerFactory factory;
    return factory;
}

} // namespace

std::unique_ptr<ICellTimer> MakeCellTimer(int intervalMs, std::function<void()> onTick)
{
    // The factory gets the callback alone; intervalMs is not passed on.
    if (Factory())
        return Factory()(std::move(onTick));
    return std::make_unique<QtCellTimer>(intervalMs, std::move(onTick));
}

CellTimerFactory SetCellTimerFactory(CellTimerFactory factory)
{
    // After the swap the parameter holds the previous factory, ready to hand back.
    std::swap(Factory(), factory);
    return factory;
}

Qt::KeyboardModifiers HeldModifiers()
{
    return QGuiApplication::keyboardModifiers();
}

} // namespace Vaskel::Calendar
