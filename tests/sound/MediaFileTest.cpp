// SPDX-License-Identifier: GPL-3.0-or-later
// A media file is told missing only when it is not there; a file the player may not read is
// told as such, so the player knows what to put right; a read that does not end is told after a
// while instead of being waited for.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "MediaFile.h"

namespace {

// Checks what MediaFile reports for files that are good, absent, of the wrong kind, too large or
// locked, the wording of its messages, and how SoundThread::Watch reports work that overruns its
// limit. The fixture gives each test a folder of its own under the system's temporary directory:
// SetUp makes it, Write fills it, Load reduces a load to its outcome and TearDown removes it. The
// message and Watch tests need no files and do without the fixture.
class MediaFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("zamiroka-media-file-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // Removal needs rights on the folder, so they are restored first. The error_code overloads
        // keep a failed cleanup from throwing.
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(m_folder, ignored);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = m_folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // The limit of 1000 bytes is what large.wav exceeds, with 4 + 1000 = 1004.
    MediaFile::Outcome Load(const std::string& path) const { return MediaFile::Load(path, "RIFF", 1000).Result; }

    std::filesystem::path m_folder;
};

} // namespace

TEST_F(MediaFileTest, TellsEachOutcomeByWhatIsThere)
{
    const std::string good = Write("good.wav", "RIFF and the rest");
    EXPECT_EQ(Load(good), MediaFile::Outcome::Read);
    EXPECT_EQ(Load((m_folder / "absent.wav").string()), MediaFile::Outcome::Missing);
    EXPECT_EQ(Load(good + "/inside.wav"), MediaFile::Outcome::Missing); // a file where a folder should be
    std::filesystem::create_directory(m_folder / "folder.wav");
    EXPECT_EQ(Load((m_folder / "folder.wav").string()), MediaFile::Outcome::WrongKind);
    EXPECT_EQ(Load(Write("other.wav", "MThd....")), MediaFile::Outcome::WrongKind);
    // Two bytes match the start of the tag but cannot hold all of it.
    EXPECT_EQ(Load(Write("short.wav", "RI")), MediaFile::Outcome::WrongKind);
    EXPECT_EQ(Load(Write("large.wav", "RIFF" + std::string(1000, ' '))), MediaFile::Outcome::TooLarge);
}

TEST_F(MediaFileTest, AFileThePlayerMayNotReadIsNotCalledMissing)
{
#ifdef _WIN32
    GTEST_SKIP() << "access rights are set differently on Windows";
#else
    // Root passes permission checks, so the locked files would open and the expectations fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "the administrator may read every file";
    const std::string locked = Write("locked.wav", "RIFF and the rest");
    std::filesystem::permissions(locked, std::filesystem::perms::none);
    EXPECT_EQ(Load(locked), MediaFile::Outcome::Unreadable);
    std::filesystem::create_directory(m_folder / "closed");
    const std::string inside = Write("closed/inside.wav", "RIFF and the rest");
    // The file keeps its own rights here; it is the folder that cannot be entered, so its contents
    // cannot even be looked up. That must not be told as missing.
    std::filesystem::permissions(m_folder / "closed", std::filesystem::perms::none);
    EXPECT_EQ(Load(inside), MediaFile::Outcome::Unreadable);
    // TearDown restores only m_folder itself, so without this remove_all could not enter the
    // closed folder.
    std::filesystem::permissions(m_folder / "closed", std::filesystem::perms::owner_all);
#endif
}

TEST(MediaFileText, NamesTheFileAndWhatIsWrongWithIt)
{
    const std::string path = "/games/dat/sound001.wav";
    EXPECT_EQ(MediaFile::ErrorText(MediaFile::Outcome::Missing, path, "WAVE", "16 MB"), "ファイル「/games/dat/sound001.wav」が見つかりません。");
    EXPECT_EQ(MediaFile::ErrorText(MediaFile::Outcome::WrongKind, path, "WAVE", "16 MB"),
              "ファイル「/games/dat/sound001.wav」は再生できる WAVE ファイルではありません。");
    EXPECT_EQ(MediaFile::ErrorText(MediaFile::Outcome::TooLarge, path, "WAVE", "16 MB"),
              "ファイル「/games/dat/sound001.wav」は大きすぎるため再生できません（WAVE ファイルは 16 MB まで）。");
    EXPECT_NE(MediaFile::ErrorText(MediaFile::Outcome::Unreadable, path, "WAVE", "16 MB").find("を読み込めません"), std::string::npos);
    EXPECT_EQ(MediaFile::ErrorText(MediaFile::Outcome::Hanging, path, "WAVE", "16 MB"),
              "ファイル「/games/dat/sound001.wav」を読み込めませんでした（読み込みが終わりません）。");
}

TEST(MediaFileLater, AReadThatDoesNotEndIsToldAfterItsLimitAndLeftBehind)
{
    using namespace std::chrono_literals;
    std::promise<void> release;
    std::promise<bool> told;
    // The work blocks until release is set, far beyond its 50 ms. A shared_future keeps the lambda
    // copyable, which a plain future would not.
    SoundThread::Watch([hang = release.get_future().share()] { hang.wait(); }, 50ms, [&told](bool ended) { told.set_value(ended); });
    std::future<bool> hung = told.get_future();
    // Bounds the wait, so a Watch that never reports fails the test instead of hanging it.
    ASSERT_EQ(hung.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(hung.get());
    EXPECT_TRUE(SoundThread::Abandoned());
    // Set only after Abandoned is checked, while the work is still blocked; it then lets that work
    // finish.
    release.set_value();

    std::promise<bool> quick;
    // Work that ends within its limit reports true, even after an earlier one was left behind.
    SoundThread::Watch([] {}, 10s, [&quick](bool ended) { quick.set_value(ended); });
    EXPECT_TRUE(quick.get_future().get());
}
