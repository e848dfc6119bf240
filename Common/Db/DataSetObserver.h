#pragma once
// What a view bound to a dataset hears. Notifications are synchronous, on the
// thread that changed the dataset (the main thread). While the dataset's
// controls are disabled (or a block read is under way) nothing is sent; the
// first EnableControls that ends it sends one DataSetChanged when anything
// happened meanwhile.
namespace Vaskel::Db {

class TDataSet;

class IDataSetObserver {
public:
    virtual ~IDataSetObserver() = default;
    // The set of records changed: opened, closed, requeried, filtered, a
    // record was added or deleted. Views re-read everything.
    virtual void DataSetChanged(TDataSet& dataSet) = 0;
    // The values of the current record changed (a post, a field write).
    virtual void RecordChanged(TDataSet& dataSet) = 0;
    // The dataset moved to another record.
    virtual void DataSetScrolled(TDataSet& dataSet) = 0;
    // Browse, edit or insert state changed.
    virtual void StateChanged(TDataSet&) {}
};

} // namespace Vaskel::Db
