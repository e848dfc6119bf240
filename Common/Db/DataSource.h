#pragma once
// Names the dataset that views and detail datasets follow; the dataset can be
// exchanged without rebinding them. Owns nothing.
namespace Vaskel::Db {

class TDataSet;

class TDataSource {
public:
    explicit TDataSource(TDataSet* dataSet = nullptr) : m_dataSet(dataSet) {}
    TDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet* dataSet) { m_dataSet = dataSet; }

private:
    TDataSet* m_dataSet;
};

} // namespace Vaskel::Db
