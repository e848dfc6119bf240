#include "Programs/Trevalo/LogDetails/TitledPageFrame.h"

#include <QLabel>

#include <algorithm>

namespace Vaskel::Training {

namespace {

constexpr int PageTop = 24;   // below the title bar

} // namespace

TfraTitledPage::TfraTitledPage(QWidget* owner) : TfraBaseFrame(owner), m_page(new QWidget(this))
{
    setCollapsible(false);
    // The command panel holds only the title: the page starts below it.
    commandPanel->resize(commandPanel->width(), PageTop);
}

TfraTitledPage::~TfraTitledPage() = default;

QSize TfraTitledPage::sizeHint() const
{
    return m_page->sizeHint() + QSize(0, PageTop);
}

QSize TfraTitledPage::minimumSizeHint() const
{
    const QSize page = m_page->minimumSizeHint();
    return QSize(std::max(page.width(), lblTitle->minimumSizeHint().width()), page.height() + PageTop);
}

void TfraTitledPage::resizeEvent(QResizeEvent* event)
{
    TfraBaseFrame::resizeEvent(event);
    m_page->setGeometry(0, PageTop, width(), std::max(0, height() - PageTop));
}

} // namespace Vaskel::Training
