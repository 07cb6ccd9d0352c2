#include "core/file_atomico.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "comune/cartella_temporanea.h"

namespace vocara::file {
namespace {

using test::CartellaTemporanea;

TEST(FileAtomico, ReplacesTheFileOwnerOnlyAndLeavesNoTemporary) {
  CartellaTemporanea c;
  test::scrivi_file(c / "a.json", "vecchio");
  ::chmod((c / "a.json").c_str(), 0644);
  scrivi_atomico(c / "a.json", "nuovo");
  EXPECT_EQ(test::leggi_file(c / "a.json"), "nuovo");
  struct stat st {};
  ASSERT_EQ(::stat((c / "a.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  int file = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(c.percorso())) ++file;
  EXPECT_EQ(file, 1);
}

TEST(FileAtomico, WritingIntoAMissingFolderThrows) {
  CartellaTemporanea c;
  EXPECT_THROW(scrivi_atomico(c / "manca" / "a.json", "x"), std::system_error);
}

TEST(FileAtomico, ReadingDropsTheByteOrderMark) {
  CartellaTemporanea c;
  test::scrivi_file(c / "b.json", "\xEF\xBB\xBF[1]");
  EXPECT_EQ(leggi_testo(c / "b.json"), "[1]");
  EXPECT_FALSE(leggi_testo(c / "assente.json").has_value());
}

}  // namespace
}  // namespace vocara::file
