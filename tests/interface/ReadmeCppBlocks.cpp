// SPDX-License-Identifier: MIT
// Writes the ```cpp blocks of one section of a Markdown file as one C++
// program, so that the build compiles the examples as a reader copies
// them: each block's #include lines go to the top, the rest becomes the
// body of a function of its own, and main runs the blocks in order.
//   readme-cpp-blocks MARKDOWN HEADING OUTPUT
// The section runs from the line that is HEADING to the next heading of its
// level or above outside a code block. A missing heading or a section
// without a ```cpp block fails, so that a renamed section is noticed.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The level of a Markdown heading line ("## Name" is 2), or 0.
std::size_t HeadingLevel(std::string_view line) {
  const std::size_t hashes = line.find_first_not_of('#');
  return hashes != 0 && hashes != std::string_view::npos && line[hashes] == ' ' ? hashes : 0;
}

struct Blocks {
  std::vector<std::string> includes;
  std::vector<std::string> bodies;
};

Blocks CppBlocksOfSection(std::istream &in, const std::string &heading) {
  Blocks blocks;
  const std::size_t level = HeadingLevel(heading);
  bool inSection = false;
  bool inFence = false;
  bool inCpp = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!inSection) {
      inSection = line == heading;
      continue;
    }
    if (line.rfind("```", 0) == 0) {
      inCpp = !inFence && line == "```cpp";
      if (inCpp) {
        blocks.bodies.emplace_back();
      }
      inFence = !inFence;
      continue;
    }
    if (!inFence) {
      const std::size_t lineLevel = HeadingLevel(line);
      if (lineLevel != 0 && lineLevel <= level) {
        break;
      }
    } else if (inCpp) {
      std::string &to = line.rfind("#include", 0) == 0 ? blocks.includes.emplace_back() : blocks.bodies.back();
      to += line + "\n";
    }
  }
  return blocks;
}

std::string Program(const Blocks &blocks, const std::string &from) {
  std::ostringstream out;
  out << "// Made from the ```cpp blocks of " << from << "; edit them there.\n";
  out << "#include <cstdio>\n#include <exception>\n";
  for (const std::string &include : blocks.includes) {
    out << include;
  }
  for (std::size_t i = 0; i < blocks.bodies.size(); ++i) {
    out << "\nstatic void Block" << i + 1 << "() {\n" << blocks.bodies[i] << "}\n";
  }
  out << "\nint main() {\n  try {\n";
  for (std::size_t i = 0; i < blocks.bodies.size(); ++i) {
    out << "    Block" << i + 1 << "();\n";
  }
  out << "  } catch (const std::exception &error) {\n"
         "    std::fprintf(stderr, \"an example threw: %s\\n\", error.what());\n"
         "    return 1;\n  }\n  return 0;\n}\n";
  return out.str();
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::fputs("usage: readme-cpp-blocks MARKDOWN HEADING OUTPUT\n", stderr);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "readme-cpp-blocks: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string heading = argv[2];
  const Blocks blocks = CppBlocksOfSection(in, heading);
  if (blocks.bodies.empty()) {
    std::fprintf(stderr, "readme-cpp-blocks: %s has no section \"%s\" with a ```cpp block\n", argv[1], heading.c_str());
    return 1;
  }
  std::ofstream out(argv[3], std::ios::trunc);
  out << Program(blocks, std::string(argv[1]) + " \"" + heading + "\"");
  if (!out) {
    std::fprintf(stderr, "readme-cpp-blocks: cannot write %s\n", argv[3]);
    return 1;
  }
  return 0;
}
