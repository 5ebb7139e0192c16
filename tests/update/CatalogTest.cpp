/*
 * Checks how TMyWebUpdate records itself in the shared update catalog file. The tests cover the
 * values written by Load, which values are read back from an existing entry, how a change of GUID
 * moves the entry, and how read-only or switched-off catalogs leave the file alone. Each test uses
 * an UpdateWorld for paths and catalog reads. LoadedComponent fixes the setup order: apply the
 * WebUpdate1 settings, clear the wait mutex and the startup check, then Load. The last test checks
 * the day count stored as LastCheck.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSettings>

#include "tests/update/WebUpdateTestSupport.h"
#include "update/ProgramVersion.h"
#include "update/UpdateCatalog.h"
#include "update/WebUpdate1.h"

namespace kalvo::update {
namespace {

using test::kGuid;
using test::UpdateWorld;

std::unique_ptr<TMyWebUpdate> LoadedComponent(UpdateWorld& world) {
    auto update = std::make_unique<TMyWebUpdate>(world.Environment());
    ApplyWebUpdate1(*update);
    update->SetWaitMutex(QString());
    update->SetStartupCheck(false);
    update->Load();
    return update;
}

TEST(UpdateCatalog, TheLoadedComponentRegistersAndItsEndClearsThePid) {
    UpdateWorld world;
    const QString guid = QString::fromLatin1(kGuid);
    {
        // The component lives only inside this block, so what its destruction changes can be
        // checked afterwards.
        const auto update = LoadedComponent(world);
        const struct {
            const char* name;
            QVariant value;
        } expected[] = {
            {"Default", world.ProgramPath()},
            {"Title", QStringLiteral("Kalvo")},
            {"Version", ProgramVersion()},
            {"UpdateURL", MakersDownloadsFolder()},
            {"RunParams", QStringLiteral("/SP- /SILENT")},
            {"WebIndex", QString()},
            {"TempFile", QString()},
            {"Mutex", QString()},
            {"PID", QCoreApplication::applicationPid()},
        };
        for (const auto& value : expected) {
            // Values are compared as strings, so paths, versions and numbers compare the same way
            // whatever type the catalog returns.
            EXPECT_EQ(world.CatalogValue(guid, value.name).toString(), value.value.toString())
                << value.name;
        }
        EXPECT_EQ(world.CatalogValue(guid, "LastCheck").toDouble(), 0.0);
        EXPECT_TRUE(update->IsRegisteredHere());
    }
    // Destruction zeroes the PID but keeps the rest of the entry.
    EXPECT_EQ(world.CatalogValue(guid, "PID").toLongLong(), 0);
    EXPECT_EQ(world.CatalogValue(guid, "Default").toString(), world.ProgramPath());
}

TEST(UpdateCatalog, LoadTakesALaterLastCheckOnlyFromItsOwnEntry) {
    UpdateWorld world;
    const QString guid = QString::fromLatin1(kGuid);
    UpdateCatalog catalog(world.CatalogFile());
    CatalogEntry entry;
    entry.program = world.ProgramPath();
    entry.lastCheck = 45000.25;
    catalog.Write(guid, entry);
    // The entry names this program, so Load takes its later LastCheck.
    EXPECT_EQ(LoadedComponent(world)->LastCheck(), 45000.25);

    // An entry written by a copy elsewhere belongs to that copy; its date is kept, not taken.
    entry.program = world.Path(QStringLiteral("elsewhere/kalvo"));
    catalog.Write(guid, entry);
    const auto update = LoadedComponent(world);
    EXPECT_EQ(update->LastCheck(), 0.0);
    EXPECT_EQ(world.CatalogValue(guid, "LastCheck").toDouble(), 45000.25);
    EXPECT_EQ(world.CatalogValue(guid, "Default").toString(), world.ProgramPath());
}

TEST(UpdateCatalog, AChangedGuidMovesTheEntryAndABlankOneIsReplacedByANewGuid) {
    UpdateWorld world;
    const auto update = LoadedComponent(world);
    const QString other = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    // The GUID is stored in upper case whatever case it is given in, and the entry under the old
    // GUID is removed.
    update->SetCheckGUID(other.toLower());
    EXPECT_EQ(update->CheckGUID(), other);
    EXPECT_FALSE(UpdateCatalog(world.CatalogFile()).Exists(QString::fromLatin1(kGuid)));
    EXPECT_EQ(world.CatalogValue(other, "Default").toString(), world.ProgramPath());

    for (const char* text : {"", "   ", "{00000000-0000-0000-0000-000000000000}", "no guid"}) {
        // Each of these texts is replaced by a newly made GUID that differs from the previous one,
        // and the entry is registered again under it.
        update->SetCheckGUID(QString::fromLatin1(text));
        EXPECT_FALSE(update->IsNullGuid()) << text;
        EXPECT_NE(update->CheckGUID(), other) << text;
        EXPECT_TRUE(update->IsRegisteredHere()) << text;
    }
}

TEST(UpdateCatalog, ReadOnlyAndSwitchedOffCatalogs) {
    UpdateWorld world;
    const QString guid = QString::fromLatin1(kGuid);
    {
        TMyWebUpdate update(world.Environment());
        ApplyWebUpdate1(update);
        update.SetWaitMutex(QString());
        // With a read-only catalog, Load writes no entry.
        update.SetReadOnlyCatalog(true);
        update.Load();
    }
    EXPECT_FALSE(UpdateCatalog(world.CatalogFile()).Exists(guid));

    const auto update = LoadedComponent(world);
    EXPECT_TRUE(update->IsRegisteredHere());
    // Switching the global catalog off removes the entry, and switching it back on registers it
    // again.
    update->SetUseGlobalCatalog(false);
    EXPECT_FALSE(UpdateCatalog(world.CatalogFile()).Exists(guid));
    update->SetUseGlobalCatalog(true);
    EXPECT_TRUE(update->IsRegisteredHere());
}

TEST(UpdateCatalog, DaysCountFromTheLastDayOf1899InLocalTime) {
    const QDateTime noon(QDate(2023, 5, 17), QTime(12, 0), Qt::LocalTime);
    // The fraction is the time of day, so .5 is noon; the conversion back returns the same local
    // time.
    EXPECT_DOUBLE_EQ(DateTimeToDays(noon), 45063.5);
    EXPECT_EQ(DaysToDateTime(45063.5), noon);
}

}  // namespace
}  // namespace kalvo::update
