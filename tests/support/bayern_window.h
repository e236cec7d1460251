#pragma once
// A main window's fixture over a program folder that holds Bayern's code
// alone: a title page, then its Art. 6 on page 2 (index 1).
#include <filesystem>

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include "support/fake_main_window_ports.h"
#include "support/sample_codes.h"
#include "support/settings_test_support.h"

namespace perimax::testing {

class BayernWindowTest : public ConfigHomeTest, protected FakeMainWindowPorts {
protected:
    void SetUp() override
    {
        ConfigHomeTest::SetUp();
        ASSERT_TRUE(program_.isValid());
        const QString documents = program_.filePath(QStringLiteral("Gesetze"));
        ASSERT_TRUE(QDir().mkpath(documents));
        ASSERT_TRUE(search::writeSamplePdf(
            documents + QStringLiteral("/By1.pdf"),
            {{"Bayerische Bauordnung", "Art. 1 Anwendungsbereich"},
             QStringList{"Art. 6 Abstandsflächen", "(1) Vor den Außenwänden von Gebäuden sind",
                         "Abstandsflächen freizuhalten."} +
                 moreOfArticle6()}));
        system_.folder = std::filesystem::path(program_.path().toStdString()) / "";
    }

    // Lines of Art. 6 after its first paragraph; none unless a test asks.
    virtual QStringList moreOfArticle6() const { return {}; }

    QTemporaryDir program_;
};

} // namespace perimax::testing
