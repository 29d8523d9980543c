/*
 * Tests that CallDllFunction loads a library, calls a named entry point and returns its result,
 * keeps the library loaded between calls, and turns every failure into E_FAIL.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "platform/dll_functions.h"
#include "testsupport/test_support.h"

namespace {

TEST(CallDllFunction, CallsTheEntryPointAndKeepsTheLibraryLoaded) {
    EXPECT_EQ(CallDllFunction(HM_TEST_ENTRY_PATH, "ReturnFortyTwo"), 42);
    EXPECT_EQ(RegisterComServer(HM_TEST_ENTRY_PATH), S_OK);
    // Still the same loaded copy: it remembers the call.
    EXPECT_EQ(CallDllFunction(HM_TEST_ENTRY_PATH, "RegisterCalls"), 1);
}

// Covers a missing file, a file that is not a library, an unknown entry point and an entry point
// that raises.
TEST(CallDllFunction, EveryFailingStepGivesEFail) {
    QTemporaryDir dir;
    const QString notALibrary = dir.filePath("plain.so");
    ASSERT_TRUE(testsupport::WriteFileBytes(notALibrary, "not a library"));
    // Pins E_FAIL to the HRESULT value that the other checks compare against.
    EXPECT_EQ(E_FAIL, HRESULT(0x80004005u));
    EXPECT_EQ(CallDllFunction(dir.filePath("missing.so"), "ReturnFortyTwo"), E_FAIL);
    EXPECT_EQ(CallDllFunction(notALibrary, "ReturnFortyTwo"), E_FAIL);
    EXPECT_EQ(CallDllFunction(HM_TEST_ENTRY_PATH, "NoSuchEntry"), E_FAIL);
    EXPECT_EQ(CallDllFunction(HM_TEST_ENTRY_PATH, "Raises"), E_FAIL);
    EXPECT_EQ(RegisterComServer(dir.filePath("missing.so")), E_FAIL);
}

}  // namespace
