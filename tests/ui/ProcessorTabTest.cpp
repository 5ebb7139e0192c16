// The Processor page over recorded processors: identification in hexadecimal, the vendor's
// labels and picture, and the feature list with its descriptions.

#include <gtest/gtest.h>

#include "cpu/FeatureTables.h"
#include "tests/ui/FormTestSupport.h"

namespace kalvo::ui {
namespace {

// One expected Processor page per recorded dump: the identification captions in hexadecimal
// without leading zeros, the turbo label's text and enabled state, the hyper-threading label's
// enabled state, and whether a picture is set.
struct ShownProcessor {
    const char* dump;
    const char* family;
    const char* extFamily;
    const char* model;
    const char* extModel;
    const char* stepping;
    const char* turboLabel;
    bool turboLabelEnabled;
    bool hyperThreadingLabelEnabled;
    bool picture;
};

// The last row expects the "Turbo Boost:" caption shown greyed, neither label enabled and no
// picture.
const ShownProcessor kShown[] = {
    // dump                          fam  ext  model ext  step turbo label  TB    HT     picture
    {"intel_penryn_yorkfield_10676.txt", "6", "0", "17", "1", "6", "Turbo Boost:", true, true,
     true},
    {"amd_k8_brisbane_60fb1.txt", "F", "0", "6B", "6", "1", "Turbo Core:", true, false, true},
    {"amd_k10_deneb_100f42.txt", "10", "1", "4", "0", "2", "Turbo Core:", true, false, true},
    {"via_nano_quadcore_6fc.txt", "6", "0", "F", "0", "C", "Turbo Boost:", false, false, false},
};

TEST(ProcessorPage, ShowsIdentificationVendorLabelsAndPicture) {
    for (const ShownProcessor& c : kShown) {
        // All rows share one loop, so the trace tags each failure with the dump file it came from.
        SCOPED_TRACE(c.dump);
        test::FormHarness harness(cpu::LoadCpuidDump(test::DumpPath(c.dump)));
        // A fatal failure here returns from the whole test, not just this row, so later rows never
        // read a page that was not filled.
        ASSERT_NO_FATAL_FAILURE(harness.ShowAndDetect());
        const ProcessorTab& page = *harness.form->TabSheet1;
        EXPECT_EQ(page.IdFamilyPanel->Caption(), QString::fromLatin1(c.family));
        EXPECT_EQ(page.IdFamilyExtPanel->Caption(), QString::fromLatin1(c.extFamily));
        EXPECT_EQ(page.IdModelPanel->Caption(), QString::fromLatin1(c.model));
        EXPECT_EQ(page.IdModelExtPanel->Caption(), QString::fromLatin1(c.extModel));
        EXPECT_EQ(page.IdSteppingPanel->Caption(), QString::fromLatin1(c.stepping));
        EXPECT_EQ(page.LabelTB->text(), QString::fromLatin1(c.turboLabel));
        EXPECT_EQ(page.LabelTB->isEnabled(), c.turboLabelEnabled);
        EXPECT_EQ(page.LabelHT->isEnabled(), c.hyperThreadingLabelEnabled);
        // A picture counts as present when the label's pixmap is not null.
        EXPECT_EQ(!page.CpuImage->pixmap().isNull(), c.picture);
        // AMD reads "No" under "Turbo Core:"; the greyed hyper-threading value is still filled.
        if (QString::fromLatin1(c.turboLabel) == QStringLiteral("Turbo Core:")) {
            // Only rows captioned "Turbo Core:" check the turbo value, which must read "No"; the
            // other rows leave that panel unchecked.
            EXPECT_EQ(page.TBTEnabledPanel->Caption(), QStringLiteral("No"));
        }
        EXPECT_FALSE(page.HTTEnabledPanel->Caption().isEmpty());
        // The expected vendor string comes from the harness's dump, not from the table.
        EXPECT_EQ(page.VendorPanel->Caption(), harness.machine.Dump().vendorId);
    }
}

// Walks the feature tables in the same order the list must have, table by table and then bit by
// bit, so each defined bit must match the next row.
TEST(ProcessorPage, ListsEveryStandardFeatureAndCountsThePresentOnes) {
    test::FormHarness harness(cpu::LoadCpuidDump(test::DumpPath("intel_core2_conroe_6f6.txt")));
    ASSERT_NO_FATAL_FAILURE(harness.ShowAndDetect());
    ProcessorTab& page = *harness.form->TabSheet1;
    QTreeWidget& list = *page.FeaturesListView;

    int listed = 0;
    int present = 0;
    // Filled by GetFeature on each call; its contents are only meaningful after GetFeature returns
    // true.
    cpu::TFeatureRecord entry;
    const cpu::TCPUFeatures& features = *harness.form->CpuInfo()->Processor(0)->Features();
    for (const cpu::FeatureTable table : cpu::kFeatureTables) {
        for (int bit = 0; bit < 32; ++bit) {
            if (!cpu::GetFeature(table, bit, entry)) {
                continue;  // reserved bits have no row
            }
            // Guards the call below: topLevelItem returns null past the end, so a list with fewer
            // rows than defined bits fails here instead of crashing.
            ASSERT_LT(listed, list.topLevelItemCount());
            const QTreeWidgetItem& row = *list.topLevelItem(listed++);
            EXPECT_EQ(row.text(0), entry.Caption);
            EXPECT_EQ(row.data(0, ProcessorTab::kDescriptionRole).toString(), entry.Description);
            // Only defined bits that the processor reports are counted; reserved bits never reach
            // this line.
            present += features.Has(table, bit) ? 1 : 0;
        }
    }
    // Equal counts show that no extra rows follow the last defined bit.
    EXPECT_EQ(list.topLevelItemCount(), listed);
    EXPECT_EQ(page.FeatShortPanel->Caption(), QString::number(present));

    // Selecting row 3 needs at least four defined features in the dump; the details label then
    // mirrors that row's stored description.
    list.topLevelItem(3)->setSelected(true);
    EXPECT_EQ(page.DetailsLabel->text(),
              list.topLevelItem(3)->data(0, ProcessorTab::kDescriptionRole).toString());
    // Clearing the selection empties the label instead of keeping the last description.
    list.clearSelection();
    EXPECT_TRUE(page.DetailsLabel->text().isEmpty());
}

}  // namespace
}  // namespace kalvo::ui
