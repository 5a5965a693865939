#pragma once
// Guide: the help screen of the scene "Guide". On its first frame it reads the text resource "guide", takes
// the section of the device's language (IT, EN, ES, FR, DE or PT; EN for any other) and fills `grid` with one
// item per entry, copied from the template "Prefabs/UI/pnl_item": its "Text" gets the entry's text and its
// "Image" the entry's picture.
//
//   <guide xmlns="urn:guide-schema">
//     <EN><p00>Hold the run button to climb.</p00><p03>Poles give points.</p03></EN> ...
//   </guide>
//
// An entry is named by a letter and two digits, the number of its picture in `sprites` (00: none, the
// template's own picture stays). An entry whose name carries no such number, or a number past the end of
// `sprites`, is shown without a picture; a missing section gives the English one; a guide that cannot be
// read shows one item saying why, with the file and line. A section shows its first kMaxEntries entries,
// each cut to kMaxEntryBytes; what goes is reported with the file and line. The items come `itemsPerPage`
// to a page, with `pageText` saying which and the page buttons shown only when there is more than one.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/data/Resources.h"

namespace rb {
class Text;
class XmlNode;
}  // namespace rb

inline constexpr const char* kGuideItemTemplate = "Prefabs/UI/pnl_item";

class Guide : public rb::Component {
  public:
    static constexpr std::size_t kItemsPerPage = 8;

    struct Desc {
        rb::Handle<rb::GameObject> pnl_grid;
        rb::Handle<rb::GameObject> grid;
        std::vector<std::string> sprites;  // pictures by resources path; entry 0 is never shown
        rb::Handle<rb::GameObject> previousPage, nextPage;
        rb::Handle<rb::Text> pageText;
        std::size_t itemsPerPage;  // 0: kItemsPerPage
    };
    explicit Guide(const Desc& desc = {})
        : pnl_grid(desc.pnl_grid),
          grid(desc.grid),
          sprites(desc.sprites),
          previousPage_(desc.previousPage),
          nextPage_(desc.nextPage),
          pageText_(desc.pageText),
          itemsPerPage_(desc.itemsPerPage > 0 ? desc.itemsPerPage : kItemsPerPage) {}

    // The guide has a dozen entries of a few lines each: far more would only wait and weigh on the screen.
    static constexpr std::size_t kMaxEntries = 100;
    static constexpr std::size_t kMaxEntryBytes = 2000;

    rb::Handle<rb::GameObject> pnl_grid;
    rb::Handle<rb::GameObject> grid;
    std::vector<std::string> sprites;
    std::string language = "EN";
    std::vector<std::vector<std::string>> textGuide;
    std::optional<rb::TextAsset> tAsset;

    // Replaces the grid's items with one per entry of the section, in document order.
    void BuildGuideGrid(const rb::XmlNode& nodeChildGuide);
    // Back to the main menu.
    void GotoHome();
    // Starts textGuide afresh with one list holding `text`.
    void AddTextGuide(const std::string& text);
    // Shows the page `step` pages on, wrapping round.
    void TurnPage(int step);
    std::size_t page() const { return page_; }

  protected:
    void Start() override;
    void Update() override;

  private:
    void Fill();
    void ClearGrid();
    void AddItem(const std::string& text, const std::string* picture);
    std::vector<rb::GameObject*> Items() const;
    void ShowPage(std::size_t page);

    rb::Handle<rb::GameObject> previousPage_, nextPage_;
    rb::Handle<rb::Text> pageText_;
    std::size_t itemsPerPage_;
    std::size_t page_ = 0;
    bool waiting_ = false;
};
