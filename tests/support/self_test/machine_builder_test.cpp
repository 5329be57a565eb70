// The machine builder and the VORN.CFG writer the other tests stand on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "machine_builder.h"
#include "program_support.h"
#include "vorn_cfg.h"

namespace {

// Builds machine trees on the host's disk and checks their folders, settings and command
// processor, then checks the text of the VORN.CFG writer. Trees from make_machine() and
// fresh_machine() are removed by the test that asked for them, while a vt::Machine removes its own
// when it goes out of scope. The configuration test works on strings alone and needs no tree.
TEST(MachineBuilder, MakesTheFoldersAndSettingsNamed) {
  const std::string dir =
      vt::make_machine({.prefix = "vorn-builder", .folders = {"C/LSIC86/BIN", "D"}, .settings = "set PATH=C:\\X\n"});
  EXPECT_NE(dir.find("/vorn-builder-"), std::string::npos) << dir;
  EXPECT_TRUE(lt::exists(dir + "/C/LSIC86/BIN"));
  EXPECT_TRUE(lt::exists(dir + "/D"));
  EXPECT_FALSE(lt::exists(dir + "/A"));
  EXPECT_EQ(vt::read_file(dir + "/machine.cfg"), "set PATH=C:\\X\n");
  // The command processor is put in only on request, and this machine did not ask for it.
  EXPECT_FALSE(lt::exists(dir + "/C/COMMAND.COM"));
  vt::remove_tree(dir);
}

TEST(MachineBuilder, TheCommandProcessorIsTheBuiltOne) {
  const std::string dir = vt::make_machine({.command_processor = true});
  EXPECT_EQ(vt::read_file(dir + "/C/COMMAND.COM"), vt::read_file(vt::bin_dir() + "/vcom"));
  EXPECT_TRUE(lt::executable(dir + "/C/COMMAND.COM"));
  vt::remove_tree(dir);
}

TEST(MachineBuilder, MakesItWhereAsked) {
  const std::string root = vt::temp_dir();
  // The parent folder "new" does not exist yet in the fresh root, so the builder has to make it as
  // well.
  const std::string dir = vt::make_machine({.at = root + "/new/machine"});
  EXPECT_EQ(dir, root + "/new/machine");
  // The settings file is there even though no settings were given.
  EXPECT_TRUE(lt::exists(dir + "/machine.cfg"));
  vt::remove_tree(root);
}

TEST(MachineBuilder, AMachineIsRemovedWithItsOwnerEvenWhenLockedUp) {
  // Declared outside the block, because the path is needed after the machine object is gone.
  std::string dir;
  {
    vt::Machine m;
    dir = m.dir();
    m.write("C/SUB/F.TXT", "bytes");
    EXPECT_EQ(m.read("C/SUB/F.TXT"), "bytes");
    EXPECT_EQ(m.read("C/SUB/NONE.TXT"), "");
    // A test that took the owner's rights away to show a fault.
    chmod(dir.c_str(), 0500);
  }
  EXPECT_FALSE(lt::exists(dir));
}

TEST(MachineBuilder, AFreshMachineComesFromTheTemplate) {
  const std::string dir = vt::fresh_machine();
  for (const char* f : {"machine.cfg", "C/COMMAND.COM", "C/LSIC86/KEY.TXT", "C/LSIC86/BIN/LCC.EXE"})
    EXPECT_TRUE(lt::exists(dir + "/" + f)) << f;
  EXPECT_FALSE(lt::exists(dir + "/C/LSIC86/VORN.CFG"));  // a first start is a first start
  vt::remove_tree(dir);
}

// The defaults are a configured VORN, and each field lands on its own line.
TEST(VornCfg, EveryFieldOnItsLine) {
  EXPECT_EQ(vt::VornCfg{}.text(),
            "kisyu=DOS/V\r\nsurc=C:\\LSIC86\\SOURCE\r\nexec=C:\\LSIC86\\SOURCE\\EXEC\r\nedit=SE3\r\n"
            "eop1=-T4 -C -L\r\neop2=-T4 -C\r\noptn=\r\n1\r\n0\r\n0\r\ntool=\r\nback=1\r\njump=0\r\n"
            "cpop=\r\nldop=\r\n\r\n");
  struct Case {
    vt::VornCfg cfg;
    std::size_t line;  // from 0
    const char* text;
  };
  const std::vector<Case> cases = {
      {{.kisyu = "PC98"}, 0, "kisyu=PC98"},      {{.surc = "D:\\"}, 1, "surc=D:\\"},
      {{.exec = "C:\\E"}, 2, "exec=C:\\E"},      {{.edit = "vim"}, 3, "edit=vim"},
      {{.eop1 = ""}, 4, "eop1="},                {{.eop2 = "-x"}, 5, "eop2=-x"},
      {{.optn = "a b"}, 6, "optn=a b"},          {{.cursor_index = 17}, 7, "17"},
      {{.print_numbering = 1}, 8, "1"},          {{.print_width = 1}, 9, "1"},
      {{.tool = "T $S"}, 10, "tool=T $S"},       {{.back = 0}, 11, "back=0"},
      {{.jump = 1}, 12, "jump=1"},               {{.cpop = "-p"}, 13, "cpop=-p"},
      {{.ldop = "-l"}, 14, "ldop=-l"},
  };
  for (const Case& c : cases) {
    const std::string text = c.cfg.text();
    std::vector<std::string> lines;
    // Only text ended by CR LF is collected, so a missing final line end lowers the count checked
    // below.
    for (std::size_t from = 0, nl; (nl = text.find("\r\n", from)) != std::string::npos; from = nl + 2)
      lines.push_back(text.substr(from, nl - from));
    // An assertion that stops the test, since the lines are indexed next.
    ASSERT_EQ(lines.size(), 16u) << c.text;
    EXPECT_EQ(lines[c.line], c.text);
    EXPECT_EQ(lines[15], "") << c.text;
  }
}

}  // namespace
