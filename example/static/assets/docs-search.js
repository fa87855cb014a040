// Pelmora Docs: the search box, and the pages a missing URL may have meant. Needs
// docs.js first (window.DocsText decodes the character references of search.json).
//
// Two indexes can answer a query. A published site has the full-text index that the
// publishing step writes into pagefind/ (every word of every article, in small chunks that
// a query fetches as it needs them). Where it is missing (the preview, or a site published
// without that step) search.json, which every build writes, is searched instead: titles,
// sections and the first lines of each page. The reader sees the same box either way.
(function () {
  'use strict';

  var root = typeof window.DOCS_ROOT === 'string' ? window.DOCS_ROOT : '';
  var MAX_RESULTS = 8;
  var FULL_TEXT_DIR = 'pagefind/';

  function siteURL(relative) {
    return new URL(root + relative, window.location.href).href;
  }

  function decode(text) {
    return window.DocsText ? window.DocsText.decodeReferences(text) : text;
  }

  function words(text) {
    return text.toLowerCase().split(/\s+/).filter(Boolean);
  }

  var searchRecords = null;
  // search.json, loaded once per page; resolves to its records, or rejects.
  function loadSearchRecords() {
    if (!searchRecords) {
      searchRecords = fetch(siteURL('search.json')).then(function (r) {
        if (!r.ok) throw new Error('search.json: ' + r.status);
        return r.json();
      });
    }
    return searchRecords;
  }

  // ---- The full-text index ----
  // A hit: { title, section, url, heading, excerpt }, the excerpt a list of [text, marked]
  // pieces so that it is shown as text, never parsed as HTML.

  // The index's excerpts are its own escaped text with <mark> around the words found.
  function markedPieces(html) {
    var parts = html.split(/(<mark>|<\/mark>)/);
    var pieces = [];
    var marked = false;
    for (var i = 0; i < parts.length; i++) {
      if (parts[i] === '<mark>') marked = true;
      else if (parts[i] === '</mark>') marked = false;
      else if (parts[i]) pieces.push([decode(parts[i]), marked]);
    }
    return pieces;
  }

  // The part of the page the words were found in: the heading whose section weighs most.
  function bestPart(data) {
    var best = null;
    var bestScore = -1;
    (data.sub_results || []).forEach(function (sub) {
      var score = 0;
      (sub.weighted_locations || []).forEach(function (w) { score += w.balanced_score || w.weight || 0; });
      if (score > bestScore) {
        best = sub;
        bestScore = score;
      }
    });
    return best;
  }

  function fullTextHit(data) {
    var meta = data.meta || {};
    var part = bestPart(data);
    var underHeading = part && part.url !== data.url && part.url.indexOf('#') >= 0;
    return {
      title: meta.title || 'Untitled page',
      section: meta.section || '',
      url: underHeading ? part.url : data.url,
      heading: underHeading ? part.title : '',
      excerpt: markedPieces((part && part.excerpt) || data.excerpt || ''),
    };
  }

  // Resolves to an engine when the site has the index, or to null. Only the index's small
  // entry file is fetched here; the library comes when the reader first uses the box.
  function fullTextEngine() {
    return fetch(siteURL(FULL_TEXT_DIR + 'pagefind-entry.json'))
      // A missing index's answer is read to its end too, so the request is finished.
      .then(function (r) { return r.ok ? r.json() : r.text().then(function () { return null; }); })
      .then(function (entry) {
        if (!entry || !entry.languages) return null;
        var library = null;
        function load() {
          if (!library) {
            library = import(siteURL(FULL_TEXT_DIR + 'pagefind.js')).then(function (pagefind) {
              return pagefind
                .options({ baseUrl: new URL(root || './', window.location.href).pathname, excerptLength: 24 })
                .then(function () { return pagefind.init(); })
                .then(function () { return pagefind; });
            });
          }
          return library;
        }
        return {
          pause: 120,
          prepare: function () { load().catch(function () {}); },
          search: function (query) {
            return load().then(
              function (pagefind) {
                return pagefind
                  .search(query)
                  .then(function (found) {
                    var top = found && found.results ? found.results.slice(0, MAX_RESULTS) : [];
                    return Promise.all(top.map(function (r) { return r.data(); }));
                  })
                  .then(function (pages) { return pages.map(fullTextHit); });
              },
              // The index is there but its library would not load: search.json still answers.
              function () { return recordsEngine().then(function (engine) { return engine.search(query); }); }
            );
          },
        };
      })
      .catch(function () { return null; });
  }

  // ---- search.json ----

  function markTerms(text, terms) {
    var lower = text.toLowerCase();
    var marks = [];
    terms.forEach(function (t) {
      for (var at = lower.indexOf(t); at >= 0; at = lower.indexOf(t, at + t.length)) marks.push([at, at + t.length]);
    });
    marks.sort(function (a, b) { return a[0] - b[0]; });
    var pieces = [];
    var pos = 0;
    marks.forEach(function (m) {
      if (m[0] < pos) return;
      if (m[0] > pos) pieces.push([text.slice(pos, m[0]), false]);
      pieces.push([text.slice(m[0], m[1]), true]);
      pos = m[1];
    });
    if (pos < text.length) pieces.push([text.slice(pos), false]);
    return pieces;
  }

  function shorten(text, max) {
    return text.length <= max ? text : text.slice(0, max).replace(/\s+\S*$/, '') + '\u2026';
  }

  // A record matches when every word of the query occurs in its title, section or excerpt.
  // Title hits rank first.
  function searchRecordsFor(docs, query) {
    var terms = words(query);
    if (!terms.length) return [];
    var hits = [];
    for (var i = 0; i < docs.length; i++) {
      var d = docs[i];
      var title = d.title.toLowerCase();
      var rest = (d.section + ' ' + d.excerpt).toLowerCase();
      var score = 0;
      var all = true;
      for (var j = 0; j < terms.length; j++) {
        if (title.indexOf(terms[j]) >= 0) score += 3;
        else if (rest.indexOf(terms[j]) >= 0) score += 1;
        else { all = false; break; }
      }
      if (all) hits.push({ doc: d, score: score, order: i });
    }
    hits.sort(function (a, b) { return b.score - a.score || a.order - b.order; });
    return hits.slice(0, MAX_RESULTS).map(function (h) {
      var d = h.doc;
      return { title: d.title || 'Untitled page', section: d.section, url: d.url, heading: '', excerpt: markTerms(shorten(d.excerpt, 120), terms) };
    });
  }

  function recordsEngine() {
    return loadSearchRecords().then(function (all) {
      // Pages of unpublished sections are in the index too but have no page to open.
      var docs = all
        .filter(function (d) { return d.section !== ''; })
        .map(function (d) {
          return {
            title: d.title,
            url: d.url,
            section: d.section,
            excerpt: window.DocsText ? window.DocsText.decodeExcerpt(d.excerpt) : d.excerpt,
          };
        });
      return {
        pause: 0,
        prepare: function () {},
        search: function (query) { return Promise.resolve(searchRecordsFor(docs, query)); },
      };
    });
  }

  // ---- The box: a combobox whose list of hits is a listbox ----

  function span(className, text) {
    var el = document.createElement('span');
    el.className = className;
    el.textContent = text;
    return el;
  }

  function hitOption(hit, index) {
    var li = document.createElement('li');
    li.className = 'docs-search__result';
    li.setAttribute('role', 'none');
    // The option is the link itself, so that it opens like any link (also in a new tab),
    // while focus stays in the box and the arrow keys move the active option.
    var a = document.createElement('a');
    a.className = 'docs-search__hit';
    a.id = 'docs_search_option_' + index;
    a.href = hit.url;
    a.tabIndex = -1;
    a.setAttribute('role', 'option');
    a.setAttribute('aria-selected', 'false');
    var head = span('docs-search__head', '');
    head.appendChild(span('docs-search__title', hit.title));
    if (hit.section) head.appendChild(span('docs-search__section', hit.section));
    a.appendChild(head);
    if (hit.heading) a.appendChild(span('docs-search__heading', hit.heading));
    if (hit.excerpt.length) {
      var excerpt = span('docs-search__excerpt', '');
      hit.excerpt.forEach(function (piece) {
        if (!piece[1]) return excerpt.appendChild(document.createTextNode(piece[0]));
        var mark = document.createElement('mark');
        mark.textContent = piece[0];
        excerpt.appendChild(mark);
      });
      a.appendChild(excerpt);
    }
    li.appendChild(a);
    return li;
  }

  function isTyping(el) {
    if (!el || el === document.body) return false;
    var tag = el.tagName;
    return el.isContentEditable || tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT';
  }

  function setUpBox(form, engine) {
    var input = form.querySelector('.docs-search__input');
    var list = form.querySelector('.docs-search__results');
    var status = document.createElement('p');
    status.className = 'docs-visually-hidden';
    status.setAttribute('role', 'status');
    form.appendChild(status);

    var options = [];
    var active = -1;
    var shownQuery = null;
    var asked = 0;
    var returnFocus = null;
    var pause = 0;

    function isOpen() { return !list.hidden; }

    function setActive(i) {
      if (active >= 0 && options[active]) options[active].setAttribute('aria-selected', 'false');
      active = i;
      if (i < 0) {
        input.removeAttribute('aria-activedescendant');
        return;
      }
      options[i].setAttribute('aria-selected', 'true');
      input.setAttribute('aria-activedescendant', options[i].id);
      options[i].scrollIntoView({ block: 'nearest' });
    }

    function open() {
      if (!list.childNodes.length) return;
      list.hidden = false;
      input.setAttribute('aria-expanded', 'true');
    }

    function close() {
      setActive(-1);
      list.hidden = true;
      input.setAttribute('aria-expanded', 'false');
    }

    function show(query, hits) {
      list.textContent = '';
      options = [];
      active = -1;
      input.removeAttribute('aria-activedescendant');
      shownQuery = query;
      if (!hits.length) {
        var empty = document.createElement('li');
        empty.className = 'docs-search__empty';
        empty.setAttribute('role', 'option');
        empty.setAttribute('aria-disabled', 'true');
        empty.setAttribute('aria-selected', 'false');
        empty.textContent = 'No results';
        list.appendChild(empty);
        status.textContent = 'No results';
      } else {
        hits.forEach(function (hit, i) {
          var li = hitOption(hit, i);
          list.appendChild(li);
          options.push(li.firstChild);
        });
        status.textContent = hits.length === 1 ? '1 result' : hits.length + ' results';
      }
      if (document.activeElement === input) open();
    }

    function update() {
      var query = input.value.trim();
      var ticket = ++asked;
      if (!query) {
        window.clearTimeout(pause);
        close();
        list.textContent = '';
        options = [];
        shownQuery = null;
        status.textContent = '';
        return;
      }
      // The full-text index fetches the chunks of each query's words: a short pause while the
      // reader is still typing saves fetching those of every prefix on the way.
      window.clearTimeout(pause);
      pause = window.setTimeout(function () {
        engine.search(query).then(
          function (hits) { if (ticket === asked) show(query, hits); },
          function () { if (ticket === asked) show(query, []); }
        );
      }, engine.pause);
    }

    // Where focus goes back to when the box is left with Escape: what had it before.
    function remember(el) {
      if (el && el !== input && !form.contains(el)) returnFocus = el;
    }

    function leave() {
      close();
      var back = returnFocus;
      returnFocus = null;
      if (back && back.isConnected && typeof back.focus === 'function') back.focus();
      if (document.activeElement === input) input.blur();
    }

    function go(option) {
      if (option) window.location.href = option.href;
    }

    input.addEventListener('input', update);
    input.addEventListener('focus', function (e) {
      remember(e.relatedTarget);
      engine.prepare();
      if (shownQuery !== null && shownQuery === input.value.trim()) open();
    });
    input.addEventListener('keydown', function (e) {
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        e.preventDefault();
        if (!isOpen()) open();
        if (!options.length) return;
        var step = e.key === 'ArrowDown' ? 1 : -1;
        setActive(active < 0 ? (step > 0 ? 0 : options.length - 1) : (active + step + options.length) % options.length);
      } else if (e.key === 'Enter') {
        e.preventDefault();
        go(active >= 0 ? options[active] : options[0]);
      }
    });
    form.addEventListener('submit', function (e) {
      e.preventDefault();
      go(active >= 0 ? options[active] : options[0]);
    });
    // Moving the pointer over a hit makes it the active one, as the arrow keys would.
    list.addEventListener('mousemove', function (e) {
      var option = e.target.closest ? e.target.closest('[role="option"]') : null;
      var i = options.indexOf(option);
      if (i >= 0 && i !== active) setActive(i);
    });
    form.addEventListener('focusout', function (e) {
      if (!e.relatedTarget || !form.contains(e.relatedTarget)) close();
    });
    document.addEventListener('pointerdown', function (e) {
      if (isOpen() && !form.contains(e.target)) close();
    }, true);
    document.addEventListener('keydown', function (e) {
      if (e.defaultPrevented || e.isComposing) return;
      var inBox = form.contains(document.activeElement);
      if (e.key === 'Escape') {
        if (inBox || isOpen()) {
          e.preventDefault();
          leave();
        }
        return;
      }
      var shortcut = (e.key === 'k' || e.key === 'K') && (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey;
      var slash = e.key === '/' && !e.ctrlKey && !e.metaKey && !e.altKey && !isTyping(document.activeElement);
      if ((shortcut || slash) && !inBox) {
        e.preventDefault();
        remember(document.activeElement);
        input.focus();
        input.select();
      } else if (shortcut) {
        e.preventDefault();
        input.select();
      }
    });

    form.hidden = false;
    if (input.value.trim()) update();
  }

  // The form is in the page hidden: without this script, or without an index to search, it
  // would be a box that does nothing. It is shown once an index is there to answer.
  function setUpSearch() {
    var form = document.querySelector('form.docs-search');
    if (!form || !form.querySelector('.docs-search__input') || !form.querySelector('.docs-search__results')) {
      document.documentElement.classList.remove('docs-search-pending');
      return;
    }
    fullTextEngine()
      .then(function (engine) { return engine || recordsEngine(); })
      .then(function (engine) { setUpBox(form, engine); })
      .catch(function () { /* no index at all: the form stays hidden */ })
      .then(function () { document.documentElement.classList.remove('docs-search-pending'); });
  }

  // ---- The page for a missing URL ----
  // It names the pages whose address is closest to the one asked for: a slip in a slug, a
  // section left out or named wrongly, a different case.

  // Letters added, dropped, changed or two swapped, each one step.
  function editDistance(a, b) {
    var before = null;
    var prev = [];
    for (var j = 0; j <= b.length; j++) prev[j] = j;
    for (var i = 1; i <= a.length; i++) {
      var cur = [i];
      for (var k = 1; k <= b.length; k++) {
        cur[k] = Math.min(prev[k] + 1, cur[k - 1] + 1, prev[k - 1] + (a[i - 1] === b[k - 1] ? 0 : 1));
        if (before && a[i - 1] === b[k - 2] && a[i - 2] === b[k - 1]) cur[k] = Math.min(cur[k], before[k - 2] + 1);
      }
      before = prev;
      prev = cur;
    }
    return prev[b.length];
  }

  function segments(p) {
    return p.toLowerCase().split('/').filter(Boolean);
  }

  // How far the missing path is from a page's URL: the whole paths, or the last parts alone
  // (a slug under another section, or none) with one step for the section.
  function distance(missing, url) {
    var a = segments(missing);
    var b = segments(url);
    var whole = editDistance(a.join('/'), b.join('/'));
    if (!a.length || !b.length) return whole;
    return Math.min(whole, editDistance(a[a.length - 1], b[b.length - 1]) + 1);
  }

  var MAX_SUGGESTIONS = 3;

  function closestPages(missing, records) {
    var lastPart = segments(missing).pop() || '';
    var limit = Math.max(2, Math.floor(lastPart.length / 3));
    return records
      .filter(function (d) { return d.section !== ''; })
      .map(function (d, i) { return { doc: d, d: distance(missing, d.url), order: i }; })
      .filter(function (s) { return s.d <= limit; })
      .sort(function (x, y) { return x.d - y.d || x.order - y.order; })
      .slice(0, MAX_SUGGESTIONS)
      .map(function (s) { return s.doc; });
  }

  function suggestPages() {
    var box = document.querySelector('.docs-missing__suggestions');
    if (!box) return;
    var missing;
    try {
      missing = decodeURIComponent(window.location.pathname);
    } catch (e) {
      missing = window.location.pathname;
    }
    loadSearchRecords()
      .then(function (records) {
        var pages = closestPages(missing, records);
        if (!pages.length) return;
        var list = box.querySelector('ul');
        pages.forEach(function (d) {
          var li = document.createElement('li');
          var a = document.createElement('a');
          a.href = d.url;
          a.textContent = d.title || 'Untitled page';
          li.appendChild(a);
          list.appendChild(li);
        });
        box.hidden = false;
      })
      .catch(function () { /* without search.json there is nothing to suggest */ });
  }

  window.DocsSearch = { closestPages: closestPages };

  function start() {
    setUpSearch();
    suggestPages();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
