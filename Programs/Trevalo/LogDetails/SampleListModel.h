#pragma once
// SampleListModel: the rows of the details frame's samples list, one per
// sample of the shown log. Cells are made when the view asks for them, so
// a day of samples fills the list at once and scrolls smoothly; the model
// keeps copies of the series it was filled with. Main thread.
#include "Programs/Trevalo/LogDetails/Model/DetailsLists.h"

#include <QAbstractTableModel>

#include <vector>

namespace Vaskel::Training {

class LogDetailsFacade;

class SampleListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit SampleListModel(QObject* parent = nullptr);

    // Copies the facade's series; every row is made anew.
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
    std::vector<int> m_heartRate, m_ventilation, m_vo2, m_respiration, m_altitude, m_cadence, m_temperature;
    std::vector<double> m_epoc, m_energy, m_distance, m_speed;
    SampleSeriesView m_view;
    int m_rows = 0;
};

} // namespace Vaskel::Training
