#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class TMemIniFile;

// Application parameters: the command line and a configuration file beside the program (which
// this program never loads or saves). Created through Create<T> so that the virtual steps of
// construction run on the complete object.
class TBaseAppParams
{
public:
    virtual ~TBaseAppParams() = default;
    TBaseAppParams(const TBaseAppParams &) = delete;
    TBaseAppParams &operator=(const TBaseAppParams &) = delete;

    // The virtual constructor: command-line parameters from AArguments (the program's arguments
    // without its name), LoadParams(False) when ALoadParams, then AfterCreate.
    template <class T>
    static std::unique_ptr<T> Create(bool ALoadParams, const QStringList &AArguments = ProgramArguments())
    {
        // The constructors are protected: only this factory makes parameter objects.
        struct TMade : T
        {
        };
        std::unique_ptr<T> params = std::make_unique<TMade>();
        params->Initialize(ALoadParams, AArguments);
        return params;
    }

    // Keys lower-cased, without a leading "/"; the first of equal keys wins.
    const QHash<QString, QString> &CmdLineParams() const { return FCmdLineParams; }
    int Id() const { return GetId(); }

    bool LoadParams(bool ACreateIfNotExists);
    bool SaveParams();
    bool ExistsCfgFile() const;

    virtual bool ReadParams(TMemIniFile &AIni);
    virtual bool WriteParams(TMemIniFile &AIni);
    virtual std::unique_ptr<TMemIniFile> CreateIniFile() const;
    virtual void AfterCreate() {}
    virtual void BeforeCreateCfgFile() {}
    virtual int GetId() const { return -1; }
    // The program's folder and its file name with the extension ".ini".
    virtual QString DoGetCfgFileName() const;

    static QHash<QString, QString> ParseCommandLine(const QStringList &AArguments);
    static QStringList ProgramArguments();

protected:
    TBaseAppParams() = default;

private:
    void Initialize(bool ALoadParams, const QStringList &AArguments);

    QHash<QString, QString> FCmdLineParams;
};
