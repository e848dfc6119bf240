#pragma once
// CommitData: the event with which a dialog ends the editing of one group of
// committing adapters. With commit set, every adapter of the group writes its
// pending value into its model; without it, every adapter throws its entry
// away and shows its model again. The first adapter whose model did not take
// its value stores its control in *firstRejected (the publisher clears it
// before publishing), and the dialog then stays open.
//
// The record exists twice, once for the builder adapters and once for the
// property adapters of the log views; they are two separate events.
#include "Common/SWToolkit/Observer.h"
#include "Common/SWToolkit/ValueEvent.h"

class QWidget;

namespace Vaskel::Ui {

// Publishes the record type's event for the group and returns the first
// rejected control, or null when every model took its value.
template <class Record>
QWidget* PublishCommitData(bool commit, int group)
{
    QWidget* firstRejected = nullptr;
    SwToolkit::TValueEvent<Record> event(Record{commit, group, &firstRejected});
    SwToolkit::TValueEvent<Record>::Instance();
    SwToolkit::TValueEvent<Record>::Publisher().Notify(event);
    return firstRejected;
}

// Base of an adapter that reacts to the CommitData record type `Record`.
// The adapter subscribes in its constructor (after it has shown its model)
// and is unsubscribed by this base's destructor.
template <class Record>
class TCommitDataObserver : public SwToolkit::IObserver<const SwToolkit::TValueEvent<Record>&> {
public:
    using Event = SwToolkit::TValueEvent<Record>;

protected:
    TCommitDataObserver() = default;
    ~TCommitDataObserver() { Publisher().Unsubscribe(this); }
    TCommitDataObserver(const TCommitDataObserver&) = delete;
    TCommitDataObserver& operator=(const TCommitDataObserver&) = delete;

    void SubscribeCommitData() { Publisher().Subscribe(this); }

private:
    static SwToolkit::TPublisher<const Event&>& Publisher()
    {
        Event::Instance();
        return Event::Publisher();
    }
};

} // namespace Vaskel::Ui

namespace Vaskel::BuilderToolkit {

struct CommitData {
    bool commit;              // true: write the pending values; false: show the models again
    int group;                // only adapters of this group react
    QWidget** firstRejected;  // set by the first adapter whose model refused its value
};

inline QWidget* PublishCommitData(bool commit, int group)
{
    return Ui::PublishCommitData<CommitData>(commit, group);
}

} // namespace Vaskel::BuilderToolkit

namespace Vaskel::Adapters {

struct CommitData {
    bool commit;
    int group;
    QWidget** firstRejected;
};

inline QWidget* PublishCommitData(bool commit, int group)
{
    return Ui::PublishCommitData<CommitData>(commit, group);
}

} // namespace Vaskel::Adapters
