// docs/level-format.md shows the engine's own tables: the value ranges and
// defaults of the fields, the map legend and the entity kinds. The document's
// copies must equal the tables as the code has them now.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/levelsrc/level_format_tables.h"

namespace {

// The generated blocks of the document, in order.
std::vector<std::string> GeneratedBlocks() {
  std::ifstream in(std::string(MUROK_SOURCE_DIR) + "/docs/level-format.md");
  std::stringstream all;
  all << in.rdbuf();
  const std::string doc = all.str();
  std::vector<std::string> blocks;
  const std::string end = "<!-- end of generated table -->";
  for (size_t at = doc.find("<!-- generated from "); at != std::string::npos; at = doc.find("<!-- generated from ", at)) {
    const size_t start = doc.find('\n', at) + 1;
    const size_t stop = doc.find(end, start);
    if (stop == std::string::npos) break;
    blocks.push_back(doc.substr(start, stop - start));
    at = stop;
  }
  return blocks;
}

TEST(LevelFormatDoc, TheTablesAreTheEnginesOwn) {
  const std::vector<std::string> blocks = GeneratedBlocks();
  ASSERT_EQ(blocks.size(), 3u);
  // On a difference, the expected text is the one to paste into the document.
  EXPECT_EQ(blocks[0], FieldRangesMarkdown());
  EXPECT_EQ(blocks[1], TileLegendMarkdown());
  EXPECT_EQ(blocks[2], EntityKindsMarkdown());
}

}  // namespace
