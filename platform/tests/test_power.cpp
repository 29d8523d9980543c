/*
 * Tests the power layer through a fake IpowerControl installed with SetPowerControl, which returns
 * the previous control so it can be put back. It also checks the screen-saver inhibitor when no
 * session bus can be reached.
 */
#include <gtest/gtest.h>

#include "platform/power.h"

namespace {

// Never powers anything off: records the requests and answers as told.
class TfakePower : public IpowerControl {
  public:
    bool Accept = true;
    QString Reason;
    QStringList Calls;
    bool PowerOff(QString& Error) override { return Answer("PowerOff", Error); }
    bool Suspend(QString& Error) override { return Answer("Suspend", Error); }
    bool Hibernate(QString& Error) override { return Answer("Hibernate", Error); }

  private:
    // Logs the request name, then fails with Reason as the error when Accept is false.
    bool Answer(const char* what, QString& Error) {
        Calls << what;
        if (!Accept) Error = Reason;
        return Accept;
    }
};

class PowerTest : public ::testing::Test {
  protected:
    // Installs the fake for each test and restores whatever was installed before.
    void SetUp() override { previous = SetPowerControl(&fake); }
    void TearDown() override { SetPowerControl(previous); }
    TfakePower fake;
    IpowerControl* previous = nullptr;
};

TEST_F(PowerTest, ShutdownReportsInitiatedOrTheFailure) {
    QString message;
    EXPECT_TRUE(ShutdownWindows(message));
    EXPECT_EQ(message, "Shutdown Initiated");

    fake.Accept = false;
    fake.Reason = "Access denied";
    EXPECT_FALSE(ShutdownWindows(message));
    // The fake's reason is appended to a fixed prefix; both calls asked for PowerOff.
    EXPECT_EQ(message, "Shutdown failed with Access denied");
    EXPECT_EQ(fake.Calls, (QStringList{"PowerOff", "PowerOff"}));
}

TEST(PowerInstall, NullRestoresLogind) {
    TfakePower fake;
    IpowerControl* real = SetPowerControl(&fake);
    EXPECT_NE(dynamic_cast<TlogindPowerControl*>(real), nullptr);
    EXPECT_EQ(PowerControl(), &fake);
    // Installing null returns the fake and brings back the logind control that was installed at
    // first.
    EXPECT_EQ(SetPowerControl(nullptr), &fake);
    EXPECT_EQ(PowerControl(), real);
}

TEST(ScreenSaverInhibitor, FailsQuietlyWithoutASessionBus) {
    // Points the session bus at a path that does not exist, so Inhibit has no bus to talk to.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/harmolina-test-bus");
    TfreedesktopScreenSaverInhibitor inhibitor;
    EXPECT_FALSE(inhibitor.Inhibit("Playing"));
    EXPECT_FALSE(inhibitor.Inhibited());
    inhibitor.UnInhibit();  // harmless
    EXPECT_NE(dynamic_cast<TfreedesktopScreenSaverInhibitor*>(ScreenSaverInhibitor()), nullptr);
}

}  // namespace
