#pragma once
// The factory through which the program reaches its data module: made once
// at start-up, it creates the data module and keeps it until the program
// ends. Each edition's factory also sets the edition flag: false for the
// training edition, true for the coach edition.
#include "Common/SWToolkit/PluggableValueModel.h"
#include "Data/TrData.h"

#include <filesystem>
#include <memory>

namespace Vaskel {

class CManagerFactory {
public:
    virtual ~CManagerFactory();
    CManagerFactory(const CManagerFactory&) = delete;
    CManagerFactory& operator=(const CManagerFactory&) = delete;

    virtual TTrData* GetDataModule() = 0;

protected:
    // Creates the data module over the Data folder beside the program.
    explicit CManagerFactory(const std::filesystem::path& dataFolder);

    std::unique_ptr<TTrData> m_dataModule;
};

class CTrainingFactory : public CManagerFactory {
public:
    // editionFlag: the application-wide edition flag; it gets an owned
    // model holding false (the training edition).
    CTrainingFactory(const std::filesystem::path& dataFolder, ModelToolkit::TPluggableValueModel<bool>& editionFlag);

    TTrData* GetDataModule() override { return m_dataModule.get(); }

protected:
    // Plugs an owned model holding `coachEdition` (once, so that observers
    // of the flag hear one value).
    CTrainingFactory(const std::filesystem::path& dataFolder, ModelToolkit::TPluggableValueModel<bool>& editionFlag,
                     bool coachEdition);
};

// The coach edition's factory: the same data module, the edition flag true.
// Reached through the training factory's interface, as the rest of the
// program knows one factory type.
class CCoachFactory final : public CTrainingFactory {
public:
    CCoachFactory(const std::filesystem::path& dataFolder, ModelToolkit::TPluggableValueModel<bool>& editionFlag)
        : CTrainingFactory(dataFolder, editionFlag, true)
    {
    }
};

} // namespace Vaskel
