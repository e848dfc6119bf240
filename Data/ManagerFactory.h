#pragma once
// The factory through which the program reaches its data module: made once
// at start-up, it creates the data module and keeps it until the program
// ends. The training edition's factory also sets the edition flag.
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
};

} // namespace Vaskel
