// The error table and the errno map.
#include "platform/errors.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace galeplot {
namespace {

TEST(ErrorTable, EveryNumberTheProgramRaisesHasAMessage) {
  for (int number :
       {5, 6, 7, 11, 13, 24, 25, 27, 52, 53, 54, 55, 57, 58, 61, 62, 64, 67, 70, 71, 75, 76})
    EXPECT_STRNE(errorCondition(number), "unknown error") << number;
  EXPECT_STREQ(errorCondition(999), "unknown error");
  EXPECT_EQ(errorNumberForErrno(ENOENT), ERR_FILE_NOT_FOUND);
  EXPECT_EQ(errorNumberForErrno(ENOSPC), ERR_DISK_FULL);
  EXPECT_EQ(errorNumberForErrno(EACCES), ERR_PERMISSION_DENIED);
}

// A command-line message shows the detail only where it adds to the subject.
TEST(ErrorTable, FailureTextsLeaveOutADetailThatRepeatsTheSubject) {
  EXPECT_EQ(failureText("a.txt", RuntimeError(ERR_FILE_NOT_FOUND, "a.txt")),
            "a.txt: file not found");
  EXPECT_EQ(failureText("a.txt", ERR_BAD_FILE_MODE, "a.txt is a folder"),
            "a.txt: bad file mode (a.txt is a folder)");
  EXPECT_EQ(failureText("a.txt", ERR_DISK_FULL), "a.txt: disk full");
}

} // namespace
} // namespace galeplot
