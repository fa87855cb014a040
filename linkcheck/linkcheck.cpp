#include "linkcheck/linkcheck.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii.h"
#include "base/fs.h"
#include "base/path.h"
#include "linkcheck/suggest.h"
#include "pagerefs/html_scan.h"
#include "pagerefs/url.h"
#include "site/output_paths.h"

namespace {

using IdSet = std::unordered_set<std::string_view>;

struct PageFacts {
  bool Published = false;
  std::unique_ptr<IdSet> Ids;         // the ids of its content; made when a fragment asks
  std::string IdText;                 // the ids of Ids, one after another
  std::vector<size_t> IdEnds;         // where each id of IdText ends
  std::unique_ptr<IdSuggester> Near;  // made when a fragment misses
};

// A path or id in a message: a byte that would break the line, or that no one could type,
// written as %XX.
std::string shown(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) {
      static const char kHex[] = "0123456789ABCDEF";
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// dest without its leading "./" and "../" segments, after "/": what it names from the root.
std::string fromRoot(std::string_view dest) {
  for (;;) {
    if (dest.starts_with("./")) {
      dest.remove_prefix(2);
    } else if (dest.starts_with("../")) {
      dest.remove_prefix(3);
    } else {
      break;
    }
  }
  return "/" + std::string(dest);
}

// "#top" names the top of every page, in any case.
bool isTop(std::string_view fragment) { return equalsAsciiLower(fragment, "top"); }

// Whether a path reads as the name of a file rather than of a page: its last segment has
// an extension, and not one of a page (".md", ".html", ".htm").
bool namesFile(std::string_view path) {
  std::string_view last = path.substr(path.rfind('/') + 1);
  size_t dot = last.rfind('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return false;
  std::string_view ext = last.substr(dot + 1);
  return !(ext == "md" || ext == "html" || ext == "htm");
}

struct Checker {
  const PageList& Pages;
  const SourceList& Sources;
  const OutputKindFn& KindOf;
  std::vector<PageFacts> Facts;
  std::unordered_map<std::string_view, size_t> BySource;  // content file -> page index
  std::unordered_map<std::string, size_t> ByURL;          // page URL, decoded -> page index, later wins
  std::unordered_set<std::string_view> UnpublishedSlugs;
  // dist files that rendered pages wrote, relative to dist: the page index, or -1 for the
  // section index and home pages, whose ids are the template's alone.
  std::unordered_map<std::string, long> Rendered;
  std::unordered_set<std::string> TemplateIdSet;
  std::unordered_map<std::string, std::string> Files;       // absolute path -> file under dist, or ""
  std::unordered_map<std::string, bool> Replaced;           // path under static -> something is there
  std::unordered_map<std::string, std::string> LookErrors;  // absolute path -> why dist could not be asked
  std::vector<std::string> Out;
  LinkTarget Target;  // of the reference being checked
  LinkTarget Other;   // of a variant of it that a suggestion tries
  const SectionList* Sections = nullptr;
  std::unique_ptr<PageSuggester> NearPages;  // made when a link misses a page

  // --- the facts of the site ---

  void learn(const SectionList& sections) {
    Sections = &sections;
    Facts.resize(Pages.size());
    std::unordered_map<const Page*, size_t> index;
    for (size_t i = 0; i < Pages.size(); i++) {
      index.emplace(Pages[i].get(), i);
      BySource.emplace(Pages[i]->SourcePath, i);
      ByURL[percentDecode(Pages[i]->URL)] = i;
      UnpublishedSlugs.insert(Pages[i]->Section);
    }
    for (const Section& sec : sections) {
      UnpublishedSlugs.erase(sec.Slug);
      for (const Page* p : sec.Pages) {
        size_t i = index.at(p);
        Facts[i].Published = true;
        Rendered[distRelative(articlePath(*p))] = static_cast<long>(i);
      }
      Rendered[distRelative(sectionIndexPath(sec))] = -1;
    }
    Rendered[distRelative(homePath())] = -1;
    learnTemplate();
  }

  // "dist/migrate/a/index.html" -> "migrate/a/index.html".
  static std::string distRelative(std::string_view path) { return std::string(path.substr(kOutputRoot.size() + 1)); }

  // The ids every page carries from the template, as far as they do not depend on the page.
  void learnTemplate() {
    std::string text;
    if (readFile(std::string(kTemplateFile), text)) return;
    std::vector<HtmlRef> refs;
    scanHtmlRefs(text, 1, refs);
    std::string decoded;
    for (const HtmlRef& r : refs) {
      if (r.Kind == HtmlRefKind::Id && r.Value.find("{{") == std::string_view::npos) {
        TemplateIdSet.emplace(decodeReferences(r.Value, decoded));
      }
    }
  }

  // The ids of page i's content, read out of its kept refs once.
  void readIds(PageFacts& f, size_t i) {
    if (!f.IdEnds.empty() || f.Ids) return;
    IdCursor at;
    while (nextId(Sources[i]->Refs, at)) {
      f.IdText.append(at.Id);
      f.IdEnds.push_back(f.IdText.size());
    }
  }

  const IdSet& idsOf(size_t i) {
    PageFacts& f = Facts[i];
    if (!f.Ids) {
      readIds(f, i);
      f.Ids = std::make_unique<IdSet>();
      size_t start = 0;
      for (size_t end : f.IdEnds) {
        f.Ids->insert(std::string_view(f.IdText).substr(start, end - start));
        start = end;
      }
    }
    return *f.Ids;
  }

  // The file under dist that a server sends for path, or "" when there is none: a path
  // that ends in "/" or names a directory is that directory's index.html. The files of
  // rendered pages are known without asking the file system: the copies after them can
  // replace them but not remove them.
  const std::string& fileFor(const std::string& path) {
    auto [it, fresh] = Files.try_emplace(path);
    std::string& file = it->second;
    if (!fresh || path.find('\0') != std::string::npos) return file;
    std::string rel = cleanPath(path.substr(1));
    if (rel == ".") rel.clear();
    std::string index = rel.empty() ? "index.html" : rel + "/index.html";
    if (Rendered.count(index) > 0) {
      file = std::move(index);
      return file;
    }
    // A look that fails otherwise than on a missing name is kept: the link is not known to
    // miss, and the finding says why it could not be checked.
    auto kindOf = [this, &path](const std::string& p) {
      Result<EntryKind> k = KindOf(p);
      if (!k) LookErrors.try_emplace(path, k.Err.Text);
      return k ? k.Value : EntryKind::Missing;
    };
    if (!path.ends_with("/")) {
      EntryKind k = kindOf(rel);
      if (k == EntryKind::Regular) {
        file = std::move(rel);
        return file;
      }
      if (k != EntryKind::Directory) return file;
    }
    if (kindOf(index) == EntryKind::Regular) file = std::move(index);
    return file;
  }

  // Whether the static copy put a file where a page was rendered. Asked first of the
  // path's top directory, which static seldom has.
  bool replacedByStatic(const std::string& rel) {
    auto exists = [this](const std::string& p) {
      auto [it, fresh] = Replaced.try_emplace(p, false);
      if (fresh) {
        Result<EntryKind> k = lstatKind(joinPath({kStaticDir, p}));
        it->second = k && k.Value != EntryKind::Missing;
      }
      return it->second;
    };
    size_t slash = rel.find('/');
    if (slash != std::string::npos && !exists(rel.substr(0, slash))) return false;
    return exists(rel);
  }

  // --- suggestions ---

  // The id of page a missing fragment most likely means, or "".
  std::string_view nearId(size_t page, const std::string& fragment) {
    PageFacts& f = Facts[page];
    if (!f.Near) {
      f.Near = std::make_unique<IdSuggester>();
      readIds(f, page);
      std::vector<std::string_view> ids;
      size_t start = 0;
      for (size_t end : f.IdEnds) {
        ids.push_back(std::string_view(f.IdText).substr(start, end - start));
        start = end;
      }
      buildIdSuggester(*f.Near, std::move(ids));
    }
    std::string decoded = fragment.find('%') == std::string::npos ? fragment : percentDecode(fragment);
    return suggestId(*f.Near, decoded);
  }

  // ": write LINK" with the fragment of written replaced by the id page most likely has.
  std::string idFix(size_t page, std::string_view written, const std::string& fragment) {
    std::string_view id = nearId(page, fragment);
    if (id.empty()) return {};
    size_t hash = written.find('#');
    std::string link(written.substr(0, hash == std::string_view::npos ? written.size() : hash));
    return ": write " + shown(link + "#" + std::string(id));
  }

  // The URL of the published page or section a link to a missing path most likely means.
  std::string_view nearPage(const std::string& path) {
    if (!NearPages) {
      NearPages = std::make_unique<PageSuggester>();
      std::vector<SuggestedPage> pages, sections;
      for (const Section& sec : *Sections) {
        sections.push_back(SuggestedPage{sec.Slug, {}, sec.URL});
        for (const Page* p : sec.Pages) pages.push_back(SuggestedPage{p->Section, p->Slug, p->URL});
      }
      buildPageSuggester(*NearPages, std::move(pages), std::move(sections));
    }
    return suggestPage(*NearPages, path);
  }

  // What a missing file reference most likely means: the same path from the root, or
  // from the page where it was written from the root. "" when neither names a file.
  std::string fileFix(size_t from, std::string_view written, std::string_view dest) {
    std::string other;
    std::string_view d = dest.substr(0, dest.find_first_of("?#"));
    if (d.starts_with("/") && !d.starts_with("//")) {
      if (!written.starts_with("/")) return {};
      other = std::string(written.substr(1));
      d.remove_prefix(1);
      resolveLink(Pages[from]->URL, d, Other);
    } else {
      other = fromRoot(written);
      resolveLink(Pages[from]->URL, fromRoot(d), Other);
    }
    if (!Other.InSite || Other.SamePage || fileFor(Other.Path).empty()) return {};
    return other;
  }

  // --- one reference ---

  static std::string subject(RefWord word, std::string_view written) {
    switch (word) {
      case RefWord::Image: return "image " + std::string(written);
      case RefWord::Source: return "source " + std::string(written);
      case RefWord::Link:
      case RefWord::Finding: break;
    }
    return "link to " + std::string(written);
  }

  // Whether a fragment finds its place on a page whose content has these ids (or none):
  // "#" and "#top" always do, and so do the ids of the template.
  bool findsId(const IdSet* ids, const std::string& fragment) const {
    if (fragment.empty() || isTop(fragment)) return true;
    auto has = [&](const std::string& id) { return TemplateIdSet.count(id) > 0 || (ids && ids->count(id) > 0); };
    if (has(fragment)) return true;
    return fragment.find('%') != std::string::npos && has(percentDecode(fragment));
  }

  bool hasId(size_t page, const std::string& fragment) {
    return fragment.empty() || isTop(fragment) || findsId(&idsOf(page), fragment);
  }

  // The page a link to a Markdown file means: the page made from that file (relative to
  // the linking file, or to content for "/..."), else the page at that URL without ".md".
  long pageOfMarkdownLink(size_t from, std::string_view dest, const LinkTarget& t) {
    std::string_view path = dest.substr(0, dest.find_first_of("?#"));
    std::string file = percentDecode(path);
    if (!file.ends_with(".md")) return -1;
    std::string source = file.front() == '/' ? cleanPath(std::string(kContentDir) + file)
                                             : cleanPath(dirPart(Pages[from]->SourcePath) + "/" + file);
    auto bySource = BySource.find(source);
    if (bySource != BySource.end()) return static_cast<long>(bySource->second);
    if (t.Path.ends_with(".md")) {
      auto byURL = ByURL.find(t.Path.substr(0, t.Path.size() - 3) + "/");
      if (byURL != ByURL.end()) return static_cast<long>(byURL->second);
    }
    return -1;
  }

  // The unpublished section a missing path lies in: one of its pages, or its own index.
  std::string_view unpublishedSectionOf(const std::string& path) {
    auto byURL = ByURL.find(path);
    if (byURL != ByURL.end() && !Facts[byURL->second].Published) return Pages[byURL->second]->Section;
    std::string_view p = path;
    if (p.size() > 1 && p.back() == '/') p.remove_suffix(1);
    if (p.size() > 1 && p.find('/', 1) == std::string_view::npos) {
      auto it = UnpublishedSlugs.find(p.substr(1));
      if (it != UnpublishedSlugs.end()) return *it;
    }
    return {};
  }

  // Returns the finding for one reference, or "" when it leads where it should.
  std::string checkRef(size_t from, RefWord word, std::string_view written, std::string_view dest) {
    LinkTarget& t = Target;
    resolveLink(Pages[from]->URL, dest, t);
    if (!t.InSite) return {};
    if (t.SamePage) {
      if (t.HasFragment && !hasId(from, t.Fragment)) {
        return subject(word, written) + " names no heading on this page" + idFix(from, written, t.Fragment);
      }
      return {};
    }
    const std::string& file = fileFor(t.Path);
    if (file.empty()) {
      if (auto failed = LookErrors.find(t.Path); failed != LookErrors.end()) {
        return subject(word, written) + " cannot be checked: " + failed->second;
      }
      long md = pageOfMarkdownLink(from, dest, t);
      if (md >= 0 && Facts[static_cast<size_t>(md)].Published) {
        std::string url = Pages[static_cast<size_t>(md)]->URL;
        if (t.HasFragment) url.append("#").append(t.Fragment);
        return subject(word, written) + ": write " + url;
      }
      std::string_view section =
          md >= 0 ? std::string_view(Pages[static_cast<size_t>(md)]->Section) : unpublishedSectionOf(t.Path);
      if (!section.empty()) {
        return subject(word, written) + " goes to the unpublished section " + std::string(section);
      }
      const bool page = word == RefWord::Link && !namesFile(t.Path);
      std::string msg = subject(word, written) + (page ? " leads to no page" : " names no file");
      // Copies: the searches below resolve other links into the same records.
      const std::string path = t.Path, fragment = t.HasFragment ? "#" + t.Fragment : std::string();
      if (t.Relative) msg += ": it resolves to " + shown(path);
      std::string fix;
      if (page) {
        std::string_view url = nearPage(path);
        if (!url.empty()) fix = std::string(url) + fragment;
      } else {
        fix = fileFix(from, written, dest);
      }
      if (!fix.empty()) msg += (t.Relative ? "; write " : ": write ") + shown(fix);
      return msg;
    }
    if (!t.HasFragment) return {};
    auto rendered = Rendered.find(file);
    if (rendered == Rendered.end() || replacedByStatic(file)) return {};  // not a page of ours
    if (rendered->second < 0) {
      return findsId(nullptr, t.Fragment) ? std::string() : subject(word, written) + " names no heading there";
    }
    const size_t target = static_cast<size_t>(rendered->second);
    if (hasId(target, t.Fragment)) return {};
    return subject(word, written) + " names no heading there" + idFix(target, written, t.Fragment);
  }

  // --- one page ---

  void report(size_t page, uint32_t line, std::string message) {
    if (message.empty()) return;
    std::string text = Pages[page]->SourcePath;
    text.append(":").append(std::to_string(line)).append(": ").append(message);
    Out.push_back(std::move(text));
  }

  void checkPage(size_t i) {
    const PageSource& src = *Sources[i];
    for (const SourceNote& note : src.Notes) report(i, note.Line, note.Message);
    RefCursor at;
    PageRef r;
    while (nextRef(src.Refs, at, r)) {
      const uint32_t line = src.BodyLine + r.Line - 1;
      if (r.Word == RefWord::Finding) {
        report(i, line, std::string(r.Dest));
      } else if (!src.Refs.HasBase) {
        report(i, line, checkRef(i, r.Word, r.Written, r.Dest));
      }
    }
  }
};

}  // namespace

Result<EntryKind> kindInOutputRoot(const std::string& rel) { return statKindOrMissing(joinPath({kOutputRoot, rel})); }

std::vector<std::string> checkSite(const PageList& pages, const SourceList& sources, const SectionList& sections,
                                   const OutputKindFn& kindOf) {
  if (sources.size() != pages.size()) return {};
  Checker c{pages, sources, kindOf, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, nullptr, nullptr};
  c.learn(sections);
  for (size_t i = 0; i < pages.size(); i++) {
    if (c.Facts[i].Published) c.checkPage(i);
  }
  return std::move(c.Out);
}

std::vector<std::vector<std::string>> checkPages(const PageList& pages, const SourceList& sources,
                                                 const SectionList& sections, const OutputKindFn& kindOf,
                                                 const std::vector<bool>* only) {
  std::vector<std::vector<std::string>> out(pages.size());
  if (sources.size() != pages.size()) return out;
  Checker c{pages, sources, kindOf, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, nullptr, nullptr};
  c.learn(sections);
  for (size_t i = 0; i < pages.size(); i++) {
    if (!c.Facts[i].Published || (only != nullptr && !(*only)[i])) continue;
    c.checkPage(i);
    out[i] = std::move(c.Out);
    c.Out.clear();
  }
  return out;
}
