// Pelmora Docs: the text of search.json as a reader sees it (for docs-search.js), and what
// makes task lists and wide blocks usable. No dependencies.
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

  // ---- Tables of prose ----
  // A table squeezed into a narrow column wraps its cells to a word or two a line, rows grow
  // tall and the table cannot be read. A cell holding a sentence keeps a readable width (the
  // style sheet's docs-cell--prose) and the table scrolls sideways instead; short cells keep
  // their own width, so a table of short values still fits.
  var PROSE_CELL = 24;

  function markProseCells() {
    var cells = document.querySelectorAll('.docs-article td, .docs-article th');
    for (var i = 0; i < cells.length; i++) {
      if (cells[i].textContent.trim().length > PROSE_CELL) cells[i].classList.add('docs-cell--prose');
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
    labelTaskBoxes();
    markProseCells();
    setUpScrollers();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
