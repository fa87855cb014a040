// Pelmora Docs: the search box and the sidebar toggle. No dependencies.
(function () {
  'use strict';

  var root = typeof window.DOCS_ROOT === 'string' ? window.DOCS_ROOT : '';

  // ---- Sidebar toggle (narrow screens) ----
  function setUpToggle() {
    var button = document.querySelector('.docs-nav-toggle');
    if (!button) return;
    var sidebar = document.getElementById(button.getAttribute('aria-controls'));
    if (!sidebar) return;
    function setOpen(open) {
      button.setAttribute('aria-expanded', open ? 'true' : 'false');
      sidebar.classList.toggle('is-open', open);
    }
    button.addEventListener('click', function () {
      setOpen(button.getAttribute('aria-expanded') !== 'true');
    });
    document.addEventListener('keydown', function (e) {
      if (e.key === 'Escape' && button.getAttribute('aria-expanded') === 'true') {
        setOpen(false);
        button.focus();
      }
    });
  }

  // ---- Search ----
  var MAX_RESULTS = 8;

  function words(text) {
    return text.toLowerCase().split(/\s+/).filter(Boolean);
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
      a.textContent = d.title;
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

  function setUpSearch() {
    var form = document.querySelector('form.docs-search');
    if (!form) return;
    var input = form.querySelector('.docs-search__input');
    var list = form.querySelector('.docs-search__results');
    if (!input || !list) return;
    var docs = null;
    var loading = null;

    function load() {
      if (!loading) {
        loading = fetch(root + 'search.json')
          .then(function (r) {
            if (!r.ok) throw new Error('search.json: ' + r.status);
            return r.json();
          })
          .then(function (all) {
            // Pages of unpublished sections are in the index too but have no page to open.
            docs = all.filter(function (d) { return d.section !== ''; });
          })
          .catch(function () { docs = []; });
      }
      return loading;
    }

    function update() {
      var query = input.value.trim();
      if (!query) {
        list.hidden = true;
        list.textContent = '';
        return;
      }
      load().then(function () {
        if (input.value.trim() !== query) return; // a newer keystroke will update
        show(list, search(docs, query));
        list.hidden = false;
      });
    }

    input.addEventListener('input', update);
    input.addEventListener('focus', load);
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
    if (input.value.trim()) update();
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
    setUpToggle();
    setUpSearch();
    labelTaskBoxes();
    setUpScrollers();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
