/*
 * Fills a grid with the help entries in the player's language and shows them a page at a time.
 * Start fills it at once or, while the file is still arriving, leaves that to Update; Fill then
 * picks the section, has one item built per entry and opens the first page. A failure reaches the
 * screen the same way, as a single item giving the reason. Pages are worked out afresh from the
 * grid's live children, so no separate list has to be kept in step.
 */
#include "Script/Guide.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "Script/Parameters.h"
#include "Script/Texts.h"
#include "platform/core/Resources.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Transform.h"
#include "platform/data/Xml.h"
#include "platform/device/Device.h"
#include "platform/ui/Widgets.h"

namespace {

constexpr std::string_view kNamespace = "urn:guide-schema";

// The picture number in the second and third characters of an entry's name; -1 when they are not digits.
int PictureNumber(const std::string& name) {
    // The first character and those after the third are not looked at: "x07b" gives 7.
    if (name.size() < 3) return -1;
    const char tens = name[1], units = name[2];
    if (tens < '0' || tens > '9' || units < '0' || units > '9') return -1;
    return (tens - '0') * 10 + (units - '0');
}

// The text cut to at most `bytes` bytes, at the start of a character, with an ellipsis after it.
std::string CutAt(std::string text, std::size_t bytes) {
    // The ellipsis counts toward the limit, so `bytes` must be no less than its size, and the text
    // must be longer than `bytes`, as the caller has checked.
    const std::string ellipsis = "\u2026";
    std::size_t end = bytes - ellipsis.size();
    // Bytes of the form 10xxxxxx continue a UTF-8 character. Stepping back over them keeps a
    // character from being split: if end falls on the second byte of a two-byte character, it
    // moves back one and the whole character goes.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
    return text + ellipsis;
}

// The prefix belongs to this query alone; what has to match is the namespace, whatever prefix the
// document uses. The language serves as the element's name, and the first match at any depth is
// taken.
std::optional<rb::XmlNode> Section(const rb::XmlDocument& document, const std::string& language) {
    return document.root().SelectFirst("descendant::guide:" + language, {{"guide", kNamespace}});
}

}  // namespace

void Guide::Start() {
    language = SpokenLanguage(rb::SystemLanguage());
    // In the browser the guide comes a moment after the first frame; until then the screen waits for it.
    waiting_ = rb::TextResources::StillArriving("guide.xml");
    if (!waiting_) Fill();
}

void Guide::Update() {
    if (waiting_ && !rb::TextResources::StillArriving("guide.xml")) {
        // Cleared first, so that the grid is filled once and later frames skip the check.
        waiting_ = false;
        Fill();
    }
}

void Guide::Fill() {
    rb::ResourceRefusal refusal;
    tAsset = rb::TextResources::Load("guide", &refusal);
    std::string problem;
    // A refusal that names a file says more than the general message, so it goes first.
    if (!tAsset && !refusal.file.empty()) {
        problem = refusal.ToString();
    } else if (!tAsset) {
        problem = "guide: the help text is missing";
    } else {
        rb::XmlError error;
        const std::optional<rb::XmlDocument> document =
            rb::XmlDocument::Parse(tAsset->text, tAsset->name, error);
        if (!document) {
            problem = error.ToString();
        } else {
            std::optional<rb::XmlNode> section = Section(*document, language);
            // English stands in for a language that has no section.
            if (!section && language != "EN") section = Section(*document, "EN");
            if (section) {
                BuildGuideGrid(*section);
                ShowPage(0);
                return;
            }
            problem = tAsset->name + ": no section for " + language + (language == "EN" ? "" : " or EN");
        }
    }
    // Each way to this point has set a problem; success has returned above.
    std::fprintf(stderr, "rotorbit: %s\n", problem.c_str());
    ClearGrid();
    AddItem(Tr("The help text cannot be shown.") + "\n" + problem, nullptr);
    ShowPage(0);
}

void Guide::BuildGuideGrid(const rb::XmlNode& nodeChildGuide) {
    ClearGrid();
    const std::string file = tAsset ? tAsset->name : "guide";
    std::size_t shown = 0;
    for (const rb::XmlNode& entry : nodeChildGuide.children()) {
        // Text and comments between the entries are nodes too; skipped here, they do not count
        // toward the limit.
        if (entry.kind() != rb::XmlNode::Kind::Element) continue;
        // Tested only when a further element turns up, so a section of exactly kMaxEntries gives
        // no message.
        if (shown == kMaxEntries) {
            std::fprintf(stderr,
                         "rotorbit: %s:%d: more than %zu entries in the section; the rest are not shown\n",
                         file.c_str(), entry.line(), kMaxEntries);
            break;
        }
        ++shown;
        std::string text = entry.text();
        if (text.size() > kMaxEntryBytes) {
            std::fprintf(stderr, "rotorbit: %s:%d: the entry %s is longer than %zu bytes; it is cut there\n",
                         file.c_str(), entry.line(), entry.name().c_str(), kMaxEntryBytes);
            text = CutAt(std::move(text), kMaxEntryBytes);
        }
        const int number = PictureNumber(entry.name());
        // Index 0 is never chosen: with 5 sprites the numbers 1 to 4 have a picture, and any other
        // number, or -1, gives an item without one.
        const bool hasPicture = number >= 1 && static_cast<std::size_t>(number) < sprites.size();
        AddItem(text, hasPicture ? &sprites[static_cast<std::size_t>(number)] : nullptr);
    }
}

void Guide::GotoHome() {
    Parameters::EntryPointStatus = 1;
    rb::SceneManager::LoadScene("EntryScene");
}

void Guide::AddTextGuide(const std::string& text) {
    textGuide = {{text}};
}

// Leaves out children already marked for destruction: after a rebuild the old items can still be
// in the grid beside the new ones and would add pages.
std::vector<rb::GameObject*> Guide::Items() const {
    std::vector<rb::GameObject*> items;
    if (!grid) return items;
    for (std::size_t i = 0; i < grid->childCount(); ++i)
        if (!grid->child(i).destroyRequested()) items.push_back(&grid->child(i));
    return items;
}

void Guide::ShowPage(std::size_t page) {
    const std::vector<rb::GameObject*> items = Items();
    // Rounded up: 7 items at 3 a page give (7 + 2) / 3 = 3 pages. An empty grid still counts as
    // one page, which keeps the remainder below from dividing by zero.
    const std::size_t pages = std::max<std::size_t>(1, (items.size() + itemsPerPage_ - 1) / itemsPerPage_);
    page_ = page % pages;
    for (std::size_t i = 0; i < items.size(); ++i)
        items[i]->SetActive(i / itemsPerPage_ == page_);
    if (previousPage_) previousPage_->SetActive(pages > 1);
    if (nextPage_) nextPage_->SetActive(pages > 1);
    if (pageText_)
        pageText_->SetText(pages > 1 ? std::to_string(page_ + 1) + "/" + std::to_string(pages)
                                     : std::string());
}

void Guide::TurnPage(int step) {
    const std::size_t pages = std::max<std::size_t>(1, (Items().size() + itemsPerPage_ - 1) / itemsPerPage_);
    const auto count = static_cast<long>(pages);
    // The remainder of a negative number is negative in C++, hence the added count: from page 0 of
    // 3, a step of -1 gives -1, then 2, the last page. The sum is signed for the same reason.
    ShowPage(static_cast<std::size_t>(((static_cast<long>(page_) + step) % count + count) % count));
}

void Guide::ClearGrid() {
    if (!grid) return;
    // Counting upward relies on Destroy only marking a child; if children left the grid at once,
    // every second one would be passed over.
    for (std::size_t i = 0; i < grid->childCount(); ++i)
        rb::Destroy(grid->child(i));
}

void Guide::AddItem(const std::string& text, const std::string* picture) {
    if (!grid) return;
    rb::GameObject* item = rb::Instantiate(rb::Resources::LoadTemplate(kGuideItemTemplate), grid.get());
    if (!item) return;
    // Without a picture the template's image stays as it is, and a template lacking either child
    // or its widget just goes without that part.
    if (picture)
        if (rb::Transform* image = item->transform().Find("Image"))
            if (auto* widget = image->gameObject().GetComponent<rb::Image>()) widget->SetSprite(*picture);
    if (rb::Transform* label = item->transform().Find("Text"))
        if (auto* widget = label->gameObject().GetComponent<rb::Text>()) widget->SetText(text);
}
