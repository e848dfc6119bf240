#pragma once
// TFunctorQueue: first-in first-out queue of functors between producer
// threads and the one consumer thread of a worker. The semaphore counts the
// entries, so pop never finds the queue empty after its wait.
//
// An owned functor belongs to the queue from push on and is deleted after it
// has been executed (see Msg); owned functors still queued when the queue is
// destroyed are deleted without being executed.
#include "Common/OS/Functor.h"
#include "Common/OS/Lock.h"
#include "Common/OS/Mutex.h"
#include "Common/OS/Semaphore.h"
#include "Common/OS/Singleton.h"

#include <deque>

namespace Vaskel::Os {

template <class Semaphore = TSemaphore>
class TFunctorQueue : private SwToolkit::NoCopy {
public:
    struct QueueNode {
        SwToolkit::FunctorAbs* functor;
        bool owned;   // delete after execution
    };

    // A node taken out of the queue; deletes its functor when owned.
    class Msg : private SwToolkit::NoCopy {
    public:
        explicit Msg(QueueNode node) : m_node(node) {}
        ~Msg()
        {
            if (m_node.owned)
                delete m_node.functor;
        }
        SwToolkit::FunctorAbs* functor() const { return m_node.functor; }

    private:
        QueueNode m_node;
    };

    TFunctorQueue() = default;

    ~TFunctorQueue()
    {
        for (const QueueNode& node : m_nodes)
            if (node.owned)
                delete node.functor;
    }

    // Any thread. Appends the functor and wakes the consumer.
    bool push(SwToolkit::FunctorAbs* functor, bool owned)
    {
        {
            SwToolkit::TLock<CriticalSection> lock(m_mutex);
            m_nodes.push_back(QueueNode{functor, owned});
        }
        return m_count.Release();
    }

    // The consumer: waits without time limit for an entry and takes it out.
    QueueNode pop()
    {
        m_count.Wait();
        SwToolkit::TLock<CriticalSection> lock(m_mutex);
        QueueNode node = m_nodes.front();
        m_nodes.pop_front();
        return node;
    }

    bool empty()
    {
        SwToolkit::TLock<CriticalSection> lock(m_mutex);
        return m_nodes.empty();
    }

private:
    CriticalSection m_mutex;
    Semaphore m_count;
    std::deque<QueueNode> m_nodes;
};

} // namespace Vaskel::Os
