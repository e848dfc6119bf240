#pragma once
// Base of the adapters that observe one model: holds the model (not owned)
// and unsubscribes from it on destruction. The adapter subscribes in its
// constructor, after it has shown the model once. The model must outlive
// the adapter.
#include "Common/OS/NullType.h"

namespace Vaskel::Ui {

template <class Model>
class TModelObserver : public Model::Observer {
protected:
    explicit TModelObserver(Model* model) : m_model(model) {}
    ~TModelObserver() { m_model->Unsubscribe(this); }
    TModelObserver(const TModelObserver&) = delete;
    TModelObserver& operator=(const TModelObserver&) = delete;

    void SubscribeModel() { m_model->Subscribe(this); }

    Model* m_model;   // not owned
};

} // namespace Vaskel::Ui
