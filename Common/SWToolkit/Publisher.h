#pragma once
// TPublisher: calls its observers synchronously, the most recently subscribed
// first. Observer pointers are not owned; an observer subscribed twice is
// called twice. A publisher is itself an observer, so it can forward the
// events of another publisher.
//
// Observers may subscribe and unsubscribe (themselves or others) from inside
// a notification, and a handler may even destroy the publisher: entries
// removed during a walk are only marked and freed when the outermost walk
// ends, so the walk never touches a freed entry. A new observer is not
// called by the notification that is running; a removed one that the walk
// has not reached yet is not called any more.
//
// No lock: publishers belong to the main thread.
#include "Common/SWToolkit/Observer.h"

namespace Vaskel::SwToolkit {

template <class E>
class TPublisher : public IObserver<E> {
public:
    TPublisher() = default;
    TPublisher(const TPublisher&) = delete;
    TPublisher& operator=(const TPublisher&) = delete;

    // Observers are neither told nor deleted.
    virtual ~TPublisher()
    {
        for (Walk* walk = m_walk; walk; walk = walk->outer)
            walk->publisherGone = true;
        Clear();
    }

    // Inserts the observer in front of the others. No duplicate check.
    void Subscribe(IObserver<E>* observer)
    {
        Node* node = new Node{observer, &m_sentinel, m_sentinel.next};
        m_sentinel.next->prev = node;
        m_sentinel.next = node;
    }

    // Removes every entry of the observer; an unknown observer is ignored.
    void Unsubscribe(IObserver<E>* observer)
    {
        for (Node* node = m_sentinel.next; node != &m_sentinel;) {
            Node* next = node->next;
            if (node->observer == observer && observer) {
                if (m_walk) {
                    node->observer = nullptr;   // freed when the walk ends
                    m_hasRemoved = true;
                } else {
                    Unlink(node);
                }
            }
            node = next;
        }
    }

    // Calls every observer with the event, newest first. An exception of a
    // handler leaves at once; the observers after it are not called.
    void Notify(E event) override
    {
        Walk walk{m_walk, false};
        WalkGuard guard{this, walk};
        for (Node* node = m_sentinel.next; node != &m_sentinel; node = node->next) {
            if (!node->observer)
                continue;
            node->observer->Notify(event);
            if (walk.publisherGone)
                return;
        }
    }

    bool Empty() const
    {
        for (const Node* node = m_sentinel.next; node != &m_sentinel; node = node->next)
            if (node->observer)
                return false;
        return true;
    }

private:
    struct Node {
        IObserver<E>* observer;   // null: removed during a walk
        Node* prev;
        Node* next;
    };

    // One running notification; nested notifications form a stack.
    struct Walk {
        Walk* outer;
        bool publisherGone;
    };

    struct WalkGuard {
        TPublisher* publisher;
        Walk& walk;
        WalkGuard(TPublisher* p, Walk& w) : publisher(p), walk(w) { publisher->m_walk = &walk; }
        ~WalkGuard()
        {
            if (walk.publisherGone)
                return;
            publisher->m_walk = walk.outer;
            if (!publisher->m_walk && publisher->m_hasRemoved)
                publisher->FreeRemoved();
        }
        WalkGuard(const WalkGuard&) = delete;
        WalkGuard& operator=(const WalkGuard&) = delete;
    };

    void Unlink(Node* node)
    {
        node->prev->next = node->next;
        node->next->prev = node->prev;
        delete node;
    }

    void FreeRemoved()
    {
        for (Node* node = m_sentinel.next; node != &m_sentinel;) {
            Node* next = node->next;
            if (!node->observer)
                Unlink(node);
            node = next;
        }
        m_hasRemoved = false;
    }

    void Clear()
    {
        for (Node* node = m_sentinel.next; node != &m_sentinel;) {
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_sentinel.next = m_sentinel.prev = &m_sentinel;
    }

    Node m_sentinel{nullptr, &m_sentinel, &m_sentinel};
    Walk* m_walk = nullptr;      // innermost running notification
    bool m_hasRemoved = false;   // marked entries wait for the walk to end
};

} // namespace Vaskel::SwToolkit
