/*
 * Defers the style's icon lookup by handing Qt an icon engine that at first knows only which icon
 * is meant. Painting, measuring and the null test all go through Icon(), which finds the real icon
 * on first use and then forwards to it. The result sits in a shared record, so clones of an engine
 * profit from one lookup.
 */
#include "Common/Ui/StandardIcon.h"

#include <QApplication>
#include <QIconEngine>

#include <memory>
#include <optional>

namespace Vaskel::Ui {
namespace {

class TStandardIconEngine final : public QIconEngine {
public:
    explicit TStandardIconEngine(QStyle::StandardPixmap pixmap) : m_found(std::make_shared<Found>(pixmap)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Even this question triggers the lookup, as only the found icon can answer it.
    bool isNull() override { return Icon().isNull(); }
    QString key() const override { return QStringLiteral("TStandardIconEngine"); }
    // The copy takes over the shared pointer, not the record, so whichever engine is used first
    // fills the icon in for both.
    QIconEngine* clone() const override { return new TStandardIconEngine(*this); }

private:
    struct Found {
        explicit Found(QStyle::StandardPixmap pixmap) : pixmap(pixmap) {}
        QStyle::StandardPixmap pixmap;
        std::optional<QIcon> icon;
    };

    const QIcon& Icon()
    {
        // An empty optional means not looked up yet. A null icon still fills it, so a search that
        // found nothing is not repeated.
        if (!m_found->icon)
            m_found->icon = QApplication::style()->standardIcon(m_found->pixmap);
        return *m_found->icon;
    }

    std::shared_ptr<Found> m_found;
};

} // namespace

QIcon StandardIcon(QStyle::StandardPixmap pixmap)
{
    return QIcon(new TStandardIconEngine(pixmap));
}

} // namespace Vaskel::Ui
