#pragma once
// TADOTableValueSelectionModel: a selection model whose choice is stored in
// one column of one table row (the row whose key field equals the key
// value): the items are (id, text) pairs, and choosing an item writes its id
// into that column and posts it. The items come from a fixed list or from an
// SQL text run on a query (first column the id, second the text); they are
// loaded at construction and again, together with the selection, whenever a
// value model that the owner subscribes it to changes.
//
// Choosing an item always writes and notifies, also when it is selected
// already. When the row holds an id that several items share, the last of
// them is selected. A query without rows leaves no items and the index as it
// was.
//
// Header-only: it needs the dataset layer, which itself builds on this
// toolkit. The SQL text is the program's own, never taken from outside.
// Query and table are not owned and must outlive the model. Errors of the
// dataset layer pass through. Main thread only.
#include "Common/Db/ADOQuery.h"
#include "Common/Db/ADOTableLocation.h"
#include "Common/Db/DataSetGuards.h"
#include "Common/SWToolkit/SelectionModel.h"
#include "Common/SWToolkit/ValueModel.h"

#include <string>
#include <vector>

namespace Vaskel::ModelToolkit {

template <class T = int, class N = NullType>
class TADOTableValueSelectionModel : public TSelectionModelAbs, public IValueModel<T, N>::Observer {
public:
    struct Pair {
        int id;
        std::string text;
    };

    // Items from a query over the SQL text.
    TADOTableValueSelectionModel(Db::TADOQuery* query, std::string sql, Db::TADOTable* table,
                                 const std::string& valueField, const std::string& keyField, int keyValue,
                                 Db::TLocateOptions options = {}, Acceptor* acceptor = nullptr)
        : TSelectionModelAbs(acceptor), m_sql(std::move(sql)), m_query(query),
          m_location{table, valueField, keyField, keyValue, options}
    {
        Load();
        Synchronise();
    }

    // A fixed list of items.
    TADOTableValueSelectionModel(std::vector<Pair> items, Db::TADOTable* table, const std::string& valueField,
                                 const std::string& keyField, int keyValue, Db::TLocateOptions options = {},
                                 Acceptor* acceptor = nullptr)
        : TSelectionModelAbs(acceptor), m_items(std::move(items)), m_query(nullptr),
          m_location{table, valueField, keyField, keyValue, options}
    {
        Synchronise();
    }

    int GetSelection() const override { return m_selection; }
    int GetCount() const override { return static_cast<int>(m_items.size()); }

    std::size_t GetItemText(int index, char* buffer, std::size_t size) const override
    {
        if (index < 0 || index >= GetCount())
            return CopyText(nullptr, 0, buffer, size);
        return CopyText(m_items[static_cast<std::size_t>(index)].text, buffer, size);
    }

    // An index outside the items (negative ones included) changes nothing and
    // notifies nobody. Otherwise, when accepted, the item becomes the
    // selection and its id is written to the row; observers hear of it also
    // when the acceptor said no.
    void SetSelection(int index) override
    {
        if (index < 0 || index >= GetCount())
            return;
        if (this->Accepts(index)) {
            m_selection = index;
            Db::TDisabledControls disabled(*m_location.Table);
            BuilderToolkit::WriteAtLocation(m_location, Db::Variant(m_items[static_cast<std::size_t>(index)].id));
        }
        Publish(false);
    }

protected:
    // Reloads the items and the selection; notifies once more when the
    // selection moved.
    virtual void OnValueChanged()
    {
        const int previous = m_selection;
        Load();
        Synchronise();
        if (m_selection != previous)
            Publish(false);
    }

private:
    void Notify(const typename IValueModel<T, N>::Event&) override { OnValueChanged(); }

    void Load()
    {
        if (m_sql.empty())
            return;
        m_query->Close();
        m_query->SetSQL(m_sql);
        m_query->Open();
        m_items.clear();
        for (m_query->First(); !m_query->Eof(); m_query->Next())
            m_items.push_back(Pair{m_query->Fields(0).AsInteger(), m_query->Fields(1).AsString()});
    }

    // Selects the item of the id stored in the row; a Null column or a
    // missing row changes nothing.
    void Synchronise()
    {
        Db::Variant stored;
        BuilderToolkit::ReadAtLocation(m_location, [&](const Db::TField& field) { stored = field.Value(); });
        if (stored.IsNull())
            return;
        const int id = stored.AsInteger();
        int found = -1;
        for (std::size_t index = 0; index < m_items.size(); ++index) {
            if (m_items[index].id == id)
                found = static_cast<int>(index);
        }
        if (found >= 0)
            SetSelection(found);
    }

    std::vector<Pair> m_items;
    int m_selection = -1;
    std::string m_sql;                          // empty: the fixed list
    Db::TADOQuery* m_query;                     // not owned
    BuilderToolkit::ADOTableLocation m_location;
};

} // namespace Vaskel::ModelToolkit
