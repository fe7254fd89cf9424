#pragma once

#include "core/objects/BasicClasses.h"

#include <QString>

#include <array>
#include <memory>

class TdmMain;
class TStringList;

// The attribute index: 1 to 8.
using TPersonAttributeRange = int;

// The captions and visibility of the eight yes/no attributes every person may carry: one
// configuration for the whole installation ("PLAN_DriverAttributeConfig_Get").
class TPersonAttributeConfig : public TBasicPersistent
{
    DECLARE_PERSISTENT_CLASS(TPersonAttributeConfig)

public:
    static constexpr int LowIndex = 1;
    static constexpr int HighIndex = 8;

    // The configuration; an empty one when the procedure could not be opened (the data module
    // has shown why); nullptr when the answer could not be read (a column missing). *aOpened
    // (when given) tells whether the procedure opened.
    static std::unique_ptr<TPersonAttributeConfig> ReadFromDatabase(TdmMain *dmMain, bool *aOpened = nullptr);
    // The configuration kept for the session (the installation's one, the same for every editor):
    // read as ReadFromDatabase on first need and again after the session's settings are cleared;
    // nullptr (not kept) when the answer could not be read; an empty one, not kept, when the
    // procedure did not open.
    static std::shared_ptr<const TPersonAttributeConfig> SessionConfig(TdmMain *dmMain);

    QString Caption(TPersonAttributeRange ix) const { return fCaption.at(Slot(ix)); }
    void SetCaption(TPersonAttributeRange ix, const QString &aValue) { fCaption.at(Slot(ix)) = aValue; }
    bool Visible(TPersonAttributeRange ix) const { return fVisible.at(Slot(ix)); }
    void SetVisible(TPersonAttributeRange ix, bool aValue) { fVisible.at(Slot(ix)) = aValue; }
    // Some attribute is visible and has a caption.
    bool HasAttributes() const;
    // "AttrN=caption" for each visible attribute with a caption: a list grid's column.
    void AddGridColumns(TStringList &sl) const;

    void Clear() override;
    void Assign(const TBasicPersistent *Obj) override;
    bool IsEqual(const TBasicPersistent *Obj) const override;

protected:
    TPersonAttributeConfig() = default;

private:
    static std::size_t Slot(TPersonAttributeRange ix);

    std::array<QString, HighIndex> fCaption;
    std::array<bool, HighIndex> fVisible{};
};

// The eight attribute values of one person, read and written on their own through stored
// procedures, after the person's own save.
class TPersonAttributes : public TBasicPersistent
{
    DECLARE_PERSISTENT_CLASS(TPersonAttributes)

public:
    // The person's values ("PLAN_DriverAttributes_GET"): Id 0 and every value False for a person
    // the server holds none for, or when the procedure could not be opened; nullptr when the
    // answer could not be read.
    static std::unique_ptr<TPersonAttributes> ReadFromDatabase(TdmMain *dmMain, int Driver_ID);
    // Only when changed and a data module is known: "PLAN_DriverAttributes_SAVE" with the one
    // line "@driver_id=N, @attr1=0|1, ..., @attr8=0|1". The answer is not examined and Changed
    // stays; a failure raises the data module's error.
    void WriteToDatabase();

    int Id = 0;
    bool Changed = false;
    int Driver_ID() const { return fDriver_ID; }
    void SetDriver_ID(int aValue);
    bool Attribute(TPersonAttributeRange ix) const { return fAttribute.at(Slot(ix)); }
    void SetAttribute(TPersonAttributeRange ix, bool aValue);
    TdmMain *dmMain() const { return fdmMain; }
    void SetdmMain(TdmMain *aValue) { fdmMain = aValue; }

    // Id and Driver_ID 0; the values and Changed stay.
    void Clear() override;
    void Assign(const TBasicPersistent *Obj) override;
    bool IsEqual(const TBasicPersistent *Obj) const override;

protected:
    TPersonAttributes() = default;

private:
    static std::size_t Slot(TPersonAttributeRange ix);

    int fDriver_ID = 0;
    std::array<bool, TPersonAttributeConfig::HighIndex> fAttribute{};
    TdmMain *fdmMain = nullptr;
};
