#pragma once

#include <QString>

#include <cstdint>

// The root of every class whose instances travel as untyped references: objects attached to
// string-list lines, objects held in a Variant, objects passed through option strings.
class TObject
{
public:
    TObject() = default;
    virtual ~TObject();
    TObject(const TObject &) = delete;
    TObject &operator=(const TObject &) = delete;

    virtual QString ClassName() const;

private:
    friend qint64 IssueObjectHandle(TObject *aObject);
    bool FHandleIssued = false;
};

// Handles for objects passed through texts (option strings carry "name=<handle>"). A handle
// resolves only while the object it was issued for is alive; anything else resolves to nullptr,
// so a stale or forged text can never reach a freed or foreign address. GUI thread only.
qint64 IssueObjectHandle(TObject *aObject); // -1 never issued; nullptr gives 0
TObject *ResolveObjectHandle(qint64 aHandle);
