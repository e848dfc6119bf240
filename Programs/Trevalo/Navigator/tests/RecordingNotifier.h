/*
 * Stands in for the owner of a tree frame: each callback writes down what it was given, and those
 * that ask a question answer from a public flag the test can set beforehand. Nodes are noted by id
 * or title and not by pointer, so the records stay readable after the frame has deleted the nodes.
 * The lists only grow, so a test that acts several times compares sizes or looks at the last
 * entry.
 */
#pragma once
// A tree frame owner for tests: records every report and answers as its
// flags say.
#include "Programs/Trevalo/Navigator/TreeData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Vaskel::Navigator::Testing {

class RecordingNotifier : public MTreeNotifier {
public:
    struct Report {
        std::vector<int> ids;
        unsigned char action;
    };

    // Also noted in calls, the list shared with CanDrag, so that a test can check the order of the
    // two.
    void SelectionChanged(QObject* frame, TTreeDataList& selection, unsigned char action) override
    {
        lastFrame = frame;
        reports.push_back({Ids(selection), action});
        calls.push_back("SelectionChanged");
    }
    // Notes the frame's own proposal before touching it. The flag can only turn a refusal into a
    // permission; while it is off, the proposal stands.
    void CanSelect(QObject*, int type, bool& allow) override
    {
        canSelect.push_back({type, allow});
        if (allowEveryType)
            allow = true;
    }
    void ItemEdited(QObject*, TTreeData* data) override
    {
        edited.push_back(data->Title);
    }
    void CanDrag(TTreeDataList& selection, bool& allow) override
    {
        calls.push_back("CanDrag " + std::to_string(selection.size()));
        allow = allowDrag;
    }
    // The target's id is read at once, so the frame has to pass a node; over empty space it must
    // not call this.
    void DragOver(QObject* source, TTreeDataList& dragged, TTreeData* target, bool& accept) override
    {
        dragOver.push_back({source, Ids(dragged), target->ID});
        accept = acceptDrop;
    }
    void DragDrop(QObject* source, QObject* frame, TTreeDataList& dragged, TTreeData* target) override
    {
        drops.push_back({source, Ids(dragged), target->ID});
        lastFrame = frame;
    }
    // Checks the call as well as answering it: the question must arrive unconfirmed and with
    // fromKey 1, otherwise the running test fails.
    void DeleteRequest(QObject*, TTreeDataList& items, bool& confirmed, unsigned char fromKey) override
    {
        deleteRequests.push_back(Ids(items));
        EXPECT_FALSE(confirmed);
        EXPECT_EQ(fromKey, 1);
        confirmed = confirmDelete;
    }
    void ItemsDeleted(QObject*, TTreeDataList& items) override
    {
        deleted.push_back(Ids(items));
    }

    static std::vector<int> Ids(const TTreeDataList& list)
    {
        std::vector<int> ids;
        for (const TTreeData* data : list)
            ids.push_back(data->ID);
        return ids;
    }

    // Shared by dragOver and drops; source is the frame the nodes come from, which may differ from
    // the one they are dropped on.
    struct Drag {
        QObject* source;
        std::vector<int> ids;
        int target;
    };

    bool allowEveryType = false;
    bool allowDrag = true;
    bool acceptDrop = true;
    bool confirmDelete = true;
    // Set by SelectionChanged and DragDrop only, and null until one of them has been called.
    QObject* lastFrame = nullptr;
    std::vector<Report> reports;
    std::vector<std::pair<int, bool>> canSelect;
    std::vector<std::string> edited;
    std::vector<std::string> calls;
    std::vector<Drag> dragOver;
    std::vector<Drag> drops;
    std::vector<std::vector<int>> deleteRequests;
    std::vector<std::vector<int>> deleted;
};

} // namespace Vaskel::Navigator::Testing
