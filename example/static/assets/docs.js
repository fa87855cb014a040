// Pelmora Docs: the search box, and what makes task lists and wide blocks usable. No
// dependencies.
(function () {
  'use strict';

  var root = typeof window.DOCS_ROOT === 'string' ? window.DOCS_ROOT : '';

  // ---- Character references ----
  // search.json carries each excerpt as it was cut from the page's HTML, so it still holds
  // character references ("&quot;", "&#8212;", "&copy") and may end inside one. They are
  // decoded here by HTML's rules for text, as plain string work: the text never goes to an
  // HTML parser, so markup in it stays text. The named references come from
  // docs-entities.js; without that file only the numeric ones are decoded.

  var namedRefs = null; // name -> characters, for the references that end in ";"
  var legacyRefs = null; // name -> characters, for those also recognised without it
  var longestLegacy = 0;

  function loadNamedRefs() {
    if (namedRefs) return;
    namedRefs = Object.create(null);
    legacyRefs = Object.create(null);
    var table = window.DOCS_ENTITIES;
    if (!table) return;
    table.named.split(',').forEach(function (row) {
      var colon = row.indexOf(':');
      namedRefs[row.slice(0, colon)] = String.fromCodePoint.apply(
        null,
        row.slice(colon + 1).split('.').map(function (hex) { return parseInt(hex, 16); })
      );
    });
    table.legacy.split(',').forEach(function (name) {
      legacyRefs[name] = namedRefs[name];
      longestLegacy = Math.max(longestLegacy, name.length);
    });
  }

  // What the numbers 0x80 to 0x9F stand for in a numeric reference: the characters of
  // windows-1252 there (0 where that code page has none and the number stays as it is).
  var WINDOWS_1252 = [
    0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0,
    0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178,
  ];

  function numericChar(digits, hex) {
    // Past 0x10FFFF the exact value no longer matters; stop before it loses precision.
    var n = 0;
    for (var i = 0; i < digits.length && n <= 0x10ffff; i++) n = n * (hex ? 16 : 10) + parseInt(digits[i], 16);
    if (n === 0 || n > 0x10ffff || (n >= 0xd800 && n <= 0xdfff)) n = 0xfffd;
    else if (n >= 0x80 && n <= 0x9f && WINDOWS_1252[n - 0x80]) n = WINDOWS_1252[n - 0x80];
    return String.fromCodePoint(n);
  }

  // A numeric reference (";" optional), or "&" and the letters and digits after it.
  var REFERENCE = /&(?:#([0-9]+);?|#[xX]([0-9a-fA-F]+);?|([0-9A-Za-z]+)(;?))/g;

  function decodeReferences(text) {
    if (text.indexOf('&') < 0) return text;
    loadNamedRefs();
    return text.replace(REFERENCE, function (ref, dec, hex, name, semicolon) {
      if (dec) return numericChar(dec, false);
      if (hex) return numericChar(hex, true);
      if (semicolon && namedRefs[name] !== undefined) return namedRefs[name];
      // Without a match of the whole name and its ";", the longest name that HTML also
      // takes without ";" counts, and what follows it stays text ("&notit;" is "¬it;").
      for (var len = Math.min(name.length, longestLegacy); len > 0; len--) {
        var found = legacyRefs[name.slice(0, len)];
        if (found !== undefined) return found + ref.slice(len + 1);
      }
      return ref;
    });
  }

  // An excerpt ends in "…" when it was cut, and the cut may fall inside a reference:
  // "&quo…" is no character at all, so that unfinished part goes.
  var CUT_REFERENCE = /&#?[0-9A-Za-z]{0,32}\u2026$/;

  function decodeExcerpt(excerpt) {
    return decodeReferences(excerpt.replace(CUT_REFERENCE, '\u2026'));
  }

  window.DocsText = { decodeReferences: decodeReferences, decodeExcerpt: decodeExcerpt };

  // ---- Search ----
  var MAX_RESULTS = 8;

  function words(text) {
    return text.toLowerCase().split(/\s+/).filter(Boolean);
  }

  // The records as the reader sees them. Title and section are plain text already; only the
  // excerpt was cut from HTML.
  function readable(records) {
    return records.map(function (d) {
      return { title: d.title, url: d.url, section: d.section, excerpt: decodeExcerpt(d.excerpt) };
    });
  }

  // A record matches when every word of the query occurs in its title, section or excerpt.
  // Title hits rank first.
  function search(docs, query) {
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
    return hits.slice(0, MAX_RESULTS).map(function (h) { return h.doc; });
  }

  function shorten(text, max) {
    return text.length <= max ? text : text.slice(0, max).replace(/\s+\S*$/, '') + '\u2026';
  }

  function show(list, results) {
    list.textContent = '';
    if (!results.length) {
      var empty = document.createElement('li');
      empty.className = 'docs-search__empty';
      empty.textContent = 'No results';
      list.appendChild(empty);
      return;
    }
    results.forEach(function (d) {
      var li = document.createElement('li');
      li.className = 'docs-search__result';
      var a = document.createElement('a');
      a.href = d.url;
      a.textContent = d.title || 'Untitled page';
      li.appendChild(a);
      if (d.excerpt) {
        var p = document.createElement('p');
        p.className = 'docs-search__excerpt';
        p.textContent = shorten(d.excerpt, 120);
        li.appendChild(p);
      }
      list.appendChild(li);
    });
  }

  // The form is in the page hidden: without this script, or without an index to search, it
  // would be a box that does nothing. It is shown once the index has loaded.
  function setUpSearch() {
    var form = document.querySelector('form.docs-search');
    if (!form) return;
    var input = form.querySelector('.docs-search__input');
    var list = form.querySelector('.docs-search__results');
    if (!input || !list) return;
    var docs = [];

    function update() {
      var query = input.value.trim();
      if (!query) {
        list.hidden = true;
        list.textContent = '';
        return;
      }
      show(list, search(docs, query));
      list.hidden = false;
    }

    fetch(root + 'search.json')
      .then(function (r) {
        if (!r.ok) throw new Error('search.json: ' + r.status);
        return r.json();
      })
      .then(function (all) {
        // Pages of unpublished sections are in the index too but have no page to open.
        docs = readable(all.filter(function (d) { return d.section !== ''; }));
        input.addEventListener('input', update);
        input.addEventListener('keydown', function (e) {
          if (e.key === 'Escape') {
            input.value = '';
            update();
          }
        });
        form.addEventListener('submit', function (e) {
          e.preventDefault();
          var first = list.querySelector('a[href]');
          if (first) window.location.href = first.href;
        });
        form.hidden = false;
        if (input.value.trim()) update();
      })
      .catch(function () { /* no index: the form stays hidden */ })
      .then(function () { document.documentElement.classList.remove('docs-search-pending'); });
  }

  // ---- Task lists ----
  // A task-list item is a disabled check box followed by its text, with no <label>: name each
  // box by that text so that a screen reader says what is (or is not) done.
  function labelTaskBoxes() {
    var boxes = document.querySelectorAll('li input[type="checkbox"]');
    for (var i = 0; i < boxes.length; i++) {
      var box = boxes[i];
      if (box.labels.length || box.hasAttribute('aria-label')) continue;
      var text = '';
      for (var n = box.nextSibling; n; n = n.nextSibling) {
        if (n.nodeType === 1 && (n.tagName === 'UL' || n.tagName === 'OL')) break;
        text += n.textContent;
      }
      text = text.replace(/\s+/g, ' ').trim();
      if (text) box.setAttribute('aria-label', text);
    }
  }

  // ---- Wide code blocks and tables ----
  // A block that scrolls sideways must take keyboard focus, or keyboard users cannot scroll
  // it; blocks that fit stay out of the tab order. Checked again when the window resizes.
  function focusScrollers() {
    var blocks = document.querySelectorAll('.docs-article pre, .docs-article table');
    for (var i = 0; i < blocks.length; i++) {
      var el = blocks[i];
      var scrolls = el.scrollWidth > el.clientWidth + 1;
      if (scrolls && !el.hasAttribute('tabindex')) {
        el.setAttribute('tabindex', '0');
        el.setAttribute('data-docs-scroller', '');
      } else if (!scrolls && el.hasAttribute('data-docs-scroller')) {
        el.removeAttribute('tabindex');
        el.removeAttribute('data-docs-scroller');
      }
    }
  }

  function setUpScrollers() {
    focusScrollers();
    var pending = false;
    window.addEventListener('resize', function () {
      if (pending) return;
      pending = true;
      window.requestAnimationFrame(function () {
        pending = false;
        focusScrollers();
      });
    });
  }

  function start() {
    setUpSearch();
    labelTaskBoxes();
    setUpScrollers();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
