#pragma once
// SampleListModel: the rows of the details frame's samples list, one per
// sample of the shown log. Cells are made when the view asks for them, so
// a day of samples fills the list at once and scrolls smoothly. The model
// reads the details model's series in place (a day of samples is not
// copied), so that details model must outlive it; a series that shrinks
// before the next Fill leaves its cells empty. Main thread.
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"

#include <QAbstractTableModel>

#include <vector>

namespace Vaskel::Training {

class LogDetailsFacade;

class SampleListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SampleListModel(QObject* parent = nullptr);

    // Binds to the facade's series; every row is made anew.
    void Fill(const LogDetailsFacade& facade);
    void Clear();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // A row's log time in seconds from the log start.
    double LogTime(int row) const;
    int StoreInterval() const { return m_view.storeInterval; }

private:
    SampleSeriesView m_view;
    int m_rows = 0;
};

} // namespace Vaskel::Training
