// What every dialog template the program installs must keep to, checked over all of them, so
// that a dialog added later is held to the same rules without a line here.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "res/Resources.h"

namespace {

using ui::ControlKind;

// Names a control in failure messages by id and text, since many controls share the id -1 and the
// text is then what tells them apart.
std::string Describe(const ui::ControlTemplate& control) {
    return "control " + std::to_string(control.id) + " \"" + control.text + "\"";
}

// The letter after the one "&" that is not doubled, lower-cased; 0 when there is none.
char Mnemonic(const std::string& text) {
    // Comparing i + 1 with the size keeps an empty text from wrapping below zero and leaves a
    // trailing "&" unread, as nothing follows it.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') {
            continue;
        }
        // The second "&" of a pair is stepped over, or it would be taken for the start of a
        // mnemonic. In "Fish && &Chips" the pair at 5 and 6 is skipped, and the "&" at 8 yields
        // 'c'.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        // The cast matters for letters above 127: tolower is undefined for a negative char.
        return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
    }
    return 0;
}

// GoogleTest builds a new fixture for each test, so in one process the resources are installed
// repeatedly. InstallQuorvaneResources must therefore not add a template a second time.
class TemplateInvariants : public testing::Test {
protected:
    TemplateInvariants() { InstallQuorvaneResources(); }

    static const std::vector<ui::DialogTemplate>& Dialogs() { return ui::DialogTemplates(); }
};

TEST_F(TemplateInvariants, EveryTemplateIsInstalledOnceWithControls) {
    // An empty list would let the loops of these tests pass without checking anything.
    ASSERT_FALSE(Dialogs().empty());
    std::set<int> ids;
    for (const auto& dialog : Dialogs()) {
        EXPECT_TRUE(ids.insert(dialog.id).second) << "template " << dialog.id << " twice";
        EXPECT_FALSE(dialog.controls.empty()) << dialog.caption;
        // The lookup must return the very element of the list, not an equal copy, so the addresses
        // are compared.
        EXPECT_EQ(ui::FindDialogTemplate(dialog.id), &dialog) << dialog.caption;
    }
}

TEST_F(TemplateInvariants, ControlIdsAreUniqueWithinADialog) {
    for (const auto& dialog : Dialogs()) {
        std::set<int> seen;
        for (const auto& control : dialog.controls) {
            // -1 is the id of controls that no code looks up, such as labels and group boxes, so
            // it may occur more than once.
            if (control.id != -1) {
                EXPECT_TRUE(seen.insert(control.id).second)
                    << dialog.caption << ": id " << control.id << " twice";
            }
        }
    }
}

// A control may touch the right or bottom edge but not cross it. In a dialog 312 units wide, one
// at x 300 may be 12 wide, and 13 fails.
TEST_F(TemplateInvariants, ControlsLieInsideTheirDialog) {
    for (const auto& dialog : Dialogs()) {
        for (const auto& control : dialog.controls) {
            EXPECT_GT(control.cx, 0) << dialog.caption << ": " << Describe(control);
            EXPECT_GT(control.cy, 0) << dialog.caption << ": " << Describe(control);
            EXPECT_GE(control.x, 0) << dialog.caption << ": " << Describe(control);
            EXPECT_GE(control.y, 0) << dialog.caption << ": " << Describe(control);
            EXPECT_LE(control.x + control.cx, dialog.cx)
                << dialog.caption << ": " << Describe(control);
            EXPECT_LE(control.y + control.cy, dialog.cy)
                << dialog.caption << ": " << Describe(control);
        }
    }
}

TEST_F(TemplateInvariants, MnemonicsAreUniqueWithinADialog) {
    for (const auto& dialog : Dialogs()) {
        std::map<char, std::string> owners;
        for (const auto& control : dialog.controls) {
            const char key = Mnemonic(control.text);
            if (key == 0) {
                continue;
            }
            // emplace leaves an existing entry alone, so on a clash the iterator points to the
            // control that claimed the key first, and the message can name both.
            const auto [it, fresh] = owners.emplace(key, control.text);
            EXPECT_TRUE(fresh) << dialog.caption << ": Alt+" << key << " is both \"" << it->second
                               << "\" and \"" << control.text << "\"";
        }
    }
}

TEST_F(TemplateInvariants, APictureShowsABitmapThatIsThere) {
    for (const auto& dialog : Dialogs()) {
        for (const auto& control : dialog.controls) {
            if (control.kind == ControlKind::Picture) {
                // A picture whose bitmap is not installed has nothing to draw, and the lookup
                // reports that as null.
                EXPECT_NE(ui::FindBitmap(control.bitmapId), nullptr)
                    << dialog.caption << ": bitmap " << control.bitmapId;
            }
        }
    }
}

TEST(Mnemonic, IsTheLetterAfterASingleAmpersand) {
    EXPECT_EQ(Mnemonic("&Next"), 'n');
    EXPECT_EQ(Mnemonic("C&opy Image file to floppy"), 'o');
    EXPECT_EQ(Mnemonic("Fish && &Chips"), 'c');
    EXPECT_EQ(Mnemonic("Fish && Chips"), 0);
    EXPECT_EQ(Mnemonic("..."), 0);
    EXPECT_EQ(Mnemonic("trailing &"), 0);
}

// The data exchanges of the program's dialogs, read from their sources: which templates each
// class is built from (a base that takes its template from the classes derived from it is built
// from all of theirs), and which controls its DoDataExchange binds with which DDX_ call.
struct Binding {
    std::string dialogClass;
    std::string call;  // Text, Radio, Control
    std::string idName;
    // Stays empty for the other calls, and also when the header does not declare the member in the
    // form Scan looks for; Serves then refuses the binding.
    std::string memberType;  // for Control: the member's class
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads the source tree as plain text with regular expressions, not as a compiler would. Code laid
// out in a form the patterns do not cover is passed over silently, so a change of style in the
// dialogs may need a change here.
class ProgramSources {
public:
    explicit ProgramSources(const std::filesystem::path& root) {
        const std::string ids = ReadText(root / "res" / "resource.h");
        for (const auto& match : Matches(ids, R"(#define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+))")) {
            // Base 0 lets stol tell hexadecimal from decimal by the 0x prefix. A name defined
            // twice keeps its last value.
            m_ids[match[1]] = static_cast<int>(std::stol(match[2], nullptr, 0));
        }
        // The program's own code: everything but the platform layer, the tests and the build.
        const std::set<std::string> skipped = {"platform", "tests", "build", ".git"};
        for (auto it = std::filesystem::recursive_directory_iterator(root);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            // The skipped names apply at any depth of the tree. Disabling the pending recursion
            // has to come before the loop's increment, which would otherwise enter the folder.
            if (it->is_directory() && skipped.count(it->path().filename().string()) != 0) {
                it.disable_recursion_pending();
            } else if (it->path().extension() == ".cpp") {
                Scan(it->path());
            }
        }
    }

    const std::map<std::string, std::vector<std::string>>& TemplatesOf() const {
        return m_templatesOf;
    }
    const std::vector<Binding>& Bindings() const { return m_bindings; }
    // -1 when resource.h does not define the name.
    int Id(const std::string& name) const {
        auto it = m_ids.find(name);
        return it == m_ids.end() ? -1 : it->second;
    }

private:
    // The matches refer into text, which must outlive them.
    static std::vector<std::smatch> Matches(const std::string& text, const char* pattern) {
        // The expression needs a name of its own because the iterator keeps a pointer to it
        // throughout the loop.
        const std::regex re(pattern);
        std::vector<std::smatch> found;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), re);
             it != std::sregex_iterator(); ++it) {
            found.push_back(*it);
        }
        return found;
    }

    // The header is looked for beside the source under the same name. If there is none its text is
    // empty, and member types stay unknown.
    void Scan(const std::filesystem::path& source) {
        const std::string text = ReadText(source);
        std::filesystem::path header = source;
        header.replace_extension(".h");
        const std::string declarations = ReadText(header);
        // The \1 demands the same name on both sides of "::", which makes the match a constructor.
        // The first initializer must take an IDD_ name as its first argument.
        for (const auto& match :
             Matches(text, R"((\w+)::\1\s*\([^)]*\)\s*:\s*(\w+)\s*\(\s*(IDD_\w+))")) {
            m_templatesOf[match[1]].push_back(match[3]);
            // Filing the template under the initialized base as well lets a shared base class with
            // its own DoDataExchange be checked against the templates of its derived classes.
            m_templatesOf[match[2]].push_back(match[3]);
        }
        // The body ends at the first closing brace, so calls after an inner block are not seen.
        // The parameter must be called pDX.
        for (
            const auto& exchange : Matches(
                text,
                R"(void\s+(\w+)::DoDataExchange\s*\(\s*CDataExchange\s*\*\s*pDX\s*\)\s*\{([^}]*)\})")) {
            const std::string dialogClass = exchange[1];
            const std::string body = exchange[2];
            for (const auto& call :
                 Matches(body, R"(DDX_(\w+)\s*\(\s*pDX\s*,\s*(\w+)\s*,\s*(\w+)\s*\))")) {
                Binding binding{dialogClass, call[1], call[2], {}};
                if (binding.call == "Control") {
                    const std::string member = call[3];
                    // Matches a plain declaration such as "CEdit m_name;". The class must begin
                    // with C, and a pointer does not match.
                    const std::regex declared("\\b(C\\w+)\\s+" + member + "\\s*;");
                    std::smatch type;
                    if (std::regex_search(declarations, type, declared)) {
                        binding.memberType = type[1];
                    }
                }
                m_bindings.push_back(binding);
            }
        }
    }

    std::map<std::string, int> m_ids;
    std::map<std::string, std::vector<std::string>> m_templatesOf;
    std::vector<Binding> m_bindings;
};

// Whether a control of this kind (and style) can serve the call.
bool Serves(const Binding& binding, const ui::ControlTemplate& control) {
    // DDX_Text moves a window's text, which an edit field and a static label both have.
    if (binding.call == "Text") {
        return control.kind == ControlKind::Edit || control.kind == ControlKind::Static;
    }
    // DDX_Radio exchanges one index for a whole group, counted from the control it is given, so it
    // has to be given the button that carries WS_GROUP.
    if (binding.call == "Radio") {
        // The first button of its group.
        return control.kind == ControlKind::RadioButton && (control.style & WS_GROUP) != 0;
    }
    if (binding.call == "Control") {
        static const std::map<std::string, std::set<ControlKind>> kinds = {
            {"CProgressCtrl", {ControlKind::Progress}},
            {"CListCtrl", {ControlKind::ListView}},
            {"CButton", {ControlKind::PushButton, ControlKind::RadioButton}},
            {"CEdit", {ControlKind::Edit}},
        };
        auto it = kinds.find(binding.memberType);
        // A member class missing from the table serves no control, so binding a new class needs an
        // entry here first.
        return it != kinds.end() && it->second.count(control.kind) != 0;
    }
    // A DDX_ call of another sort fails the test until a rule for it is added above.
    return false;
}

TEST_F(TemplateInvariants, EveryDataExchangeBindsAControlOfItsKindInItsTemplate) {
    // The sources are read when the test runs, so the tree has to be present at that path and not
    // just at build time.
    const ProgramSources sources(QUORVANE_SOURCE_DIR);
    // The scan must find what is known to be there, or it proves nothing.
    bool mainDialogFound = false;
    for (const Binding& binding : sources.Bindings()) {
        mainDialogFound |= binding.dialogClass == "CQuorvaneDlg" && binding.call == "Text" &&
                           binding.idName == "IDC_TARGET_DIR";
    }
    ASSERT_TRUE(mainDialogFound) << "the scan of the sources found no DDX_Text of the main dialog";

    for (const Binding& binding : sources.Bindings()) {
        const std::string where =
            binding.dialogClass + ": DDX_" + binding.call + " " + binding.idName;
        auto named = sources.TemplatesOf().find(binding.dialogClass);
        // The ASSERTs in this loop guard what follows them: the iterator and both pointers are
        // dereferenced further down.
        ASSERT_NE(named, sources.TemplatesOf().end()) << where << ": no template for the class";
        // A base class may have several templates, and the bound control must exist in each of
        // them.
        for (const std::string& templateName : named->second) {
            const ui::DialogTemplate* dialog = ui::FindDialogTemplate(sources.Id(templateName));
            ASSERT_NE(dialog, nullptr) << where << ": " << templateName << " is not installed";
            const int id = sources.Id(binding.idName);
            // Without this stop an unknown name would go on as -1 and match a label or group box,
            // which use that id.
            ASSERT_NE(id, -1) << where << ": not an id of resource.h";
            const ui::ControlTemplate* control = nullptr;
            for (const auto& c : dialog->controls) {
                if (c.id == id) {
                    control = &c;
                }
            }
            ASSERT_NE(control, nullptr) << where << ": no such control in " << templateName;
            EXPECT_TRUE(Serves(binding, *control))
                << where << " in " << templateName << ": " << Describe(*control) << " is of kind "
                << static_cast<int>(control->kind)
                << (binding.memberType.empty() ? "" : " for a " + binding.memberType);
        }
    }
}

}  // namespace
