/*
 * Exercises file requests that are queued by get and finished only when pumpRequests runs. The
 * fixture writes a small JSON file into a temporary directory and points the shipped-files path
 * there, so the tests go through the same steps: get, pump, then look at the request. The queue,
 * the path and the quiet flag live outside the fixture, so teardown has to put them back for the
 * next test.
 */
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/io/files.h"
#include "platform/io/paths.h"
#include "platform/io/shipped_request.h"
#include "support/temp_dir.h"

namespace {

class ShippedRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ng::logging::setQuiet(true);
    ASSERT_TRUE(ng::files::createDirectories(dir.file("levels")));
    ASSERT_TRUE(ng::files::writeText(dir.file("levels/one two.json"), "{\"track\":1}"));
    ng::paths::setShippedFilesPath(dir.path());
  }
  void TearDown() override {
    // Drains what a test left queued while the path and the directory still exist. The pending
    // counts checked in these tests assume an empty queue at the start.
    ng::io::pumpRequests();
    ng::paths::setShippedFilesPath("");
    ng::logging::setQuiet(false);
  }
  ngtest::TempDir dir;
};

TEST_F(ShippedRequestTest, CompletesOnTheNextPumpNotInsideGet) {
  auto request = ng::ShippedFileRequest::get("levels/one two.json");
  EXPECT_FALSE(request->done());
  EXPECT_TRUE(request->bytes().empty());
  EXPECT_EQ(ng::io::pendingRequests(), 1u);
  ng::io::pumpRequests();
  ASSERT_TRUE(request->done());
  EXPECT_EQ(request->error(), "");
  EXPECT_EQ(request->text(), "{\"track\":1}");
  EXPECT_EQ(ng::io::pendingRequests(), 0u);
}

TEST_F(ShippedRequestTest, EveryAddressFormNamesTheSameFile) {
  const std::string absolute = dir.file("levels/one two.json");
  // The file name holds a space, so the last form can spell it %20 and must decode to the same
  // absolute path as the others.
  const std::string addresses[] = {
      "levels/one two.json",
      absolute,
      "file://" + absolute,
      "file://localhost" + absolute,
      "file://" + dir.path() + "/levels/one%20two.json",
  };
  std::vector<std::shared_ptr<ng::ShippedFileRequest>> requests;
  for (const auto& address : addresses) requests.push_back(ng::ShippedFileRequest::get(address));
  ng::io::pumpRequests();
  for (const auto& request : requests) {
    SCOPED_TRACE(request->address());
    ASSERT_TRUE(request->done());
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->path(), absolute);
    EXPECT_EQ(request->text(), "{\"track\":1}");
  }
}

TEST_F(ShippedRequestTest, BadAddressesCompleteWithAnErrorNamingThePath) {
  struct Case {
    std::string address;
    std::string errorNames;
  };
  const Case cases[] = {
      {"levels/missing.json", dir.file("levels/missing.json")},
      {"levels", dir.file("levels")},
      {"file://otherhost/x", "otherhost"},
      {"file:///bad%zzescape", "%zz"},
      {"", "empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    // Rebuilt for each case, so the count below covers one failed request and its single log line.
    ng::LogCapture capture;
    auto request = ng::ShippedFileRequest::get(c.address);
    ng::io::pumpRequests();
    ASSERT_TRUE(request->done());
    EXPECT_NE(request->error().find(c.errorNames), std::string::npos) << request->error();
    EXPECT_TRUE(request->bytes().empty());
    EXPECT_EQ(capture.lines().size(), 1u);
  }
}

TEST_F(ShippedRequestTest, RequestOutlivedByNobodyIsStillSafeToPump) {
  // The returned pointer is dropped at once, yet the count stays at 1: the queue does not depend
  // on the caller holding the request.
  ng::ShippedFileRequest::get("levels/one two.json");
  EXPECT_EQ(ng::io::pendingRequests(), 1u);
  ng::io::pumpRequests();
  EXPECT_EQ(ng::io::pendingRequests(), 0u);
}

}  // namespace
