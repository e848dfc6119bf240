/*
 * Builds the widgets that the athlete dialogs have in common and hands them back unconnected,
 * owned by the form or panel passed in as their parent.
 */
#include "Programs/Monitor/AthleteForms/FormParts.h"

#include "Common/Ui/QtText.h"
#include "Common/Ui/TitleWidth.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>

namespace Vaskel::Monitor {

QWidget* AddClientPanel(QWidget* form, const char* name, int vclColor)
{
    auto* panel = new QWidget(form);
    panel->setObjectName(name);
    // A plain child widget paints its palette's Window colour only with auto fill on.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Ui::ToQColor(vclColor));
    panel->setPalette(palette);
    // This becomes the form's own layout, so the form must not have one yet; Qt refuses a second.
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    Ui::KeepTitleWhole(form);
    return panel;
}

QFrame* MakeSwatch(QWidget* parent, const QString& name)
{
    auto* swatch = new QFrame(parent);
    swatch->setObjectName(name);
    swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    swatch->setFixedSize(20, 20);
    return swatch;
}

std::pair<QPushButton*, QPushButton*> AddSaveCancel(QWidget* panel, QBoxLayout* row)
{
    row->addStretch(1);
    auto* save = new QPushButton(QObject::tr("Save"), panel);
    save->setObjectName("btnSave");
    auto* cancel = new QPushButton(QObject::tr("Cancel"), panel);
    cancel->setObjectName("btnCancel");
    row->addWidget(save);
    row->addWidget(cancel);
    return {save, cancel};
}

} // namespace Vaskel::Monitor
