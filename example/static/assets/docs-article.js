// Pelmora Docs: what the article's HTML gains in the browser. Callouts from "> [!NOTE]"
// quotes, coloured code with a copy button, a link on each heading, and the contents of a
// long page. Without this script the article reads the same, only without them.
(function () {
  'use strict';

  var root = typeof window.DOCS_ROOT === 'string' ? window.DOCS_ROOT : '';
  var HIGHLIGHTER = 'assets/vendor/highlight/highlight.min.js';

  // ---- Callouts ----
  var CALLOUTS = { NOTE: 'Note', TIP: 'Tip', IMPORTANT: 'Important', WARNING: 'Warning', CAUTION: 'Caution' };
  // The marker must be the whole first line of the quote's first paragraph.
  var MARKER = /^\s*\[!([A-Za-z]+)\][ \t]*(?:\n|$)/;

  function makeCallout(quote) {
    var first = quote.firstElementChild;
    if (!first || first.tagName !== 'P') return;
    var text = first.firstChild;
    if (!text || text.nodeType !== 3) return;
    var m = MARKER.exec(text.data);
    if (!m || !CALLOUTS.hasOwnProperty(m[1].toUpperCase())) return;
    var rest = text.data.slice(m[0].length);
    // "[!NOTE]" on a line of its own is a whole text node ending the line, or one that a
    // hard line break (<br>) or the paragraph's end follows.
    var after = text.nextSibling;
    if (m[0].indexOf('\n') < 0 && after && !(after.nodeType === 1 && after.tagName === 'BR')) return;
    var kind = m[1].toUpperCase();
    if (rest) text.data = rest.replace(/^\s+/, '');
    else first.removeChild(text);
    if (first.firstChild && first.firstChild.nodeType === 1 && first.firstChild.tagName === 'BR') {
      first.removeChild(first.firstChild);
    }
    if (!first.textContent.trim() && !first.querySelector('img')) quote.removeChild(first);
    quote.classList.add('docs-callout', 'docs-callout--' + kind.toLowerCase());
    var title = document.createElement('p');
    title.className = 'docs-callout__title';
    title.textContent = CALLOUTS[kind];
    quote.insertBefore(title, quote.firstChild);
  }

  function makeCallouts(article) {
    var quotes = article.querySelectorAll('blockquote');
    for (var i = 0; i < quotes.length; i++) makeCallout(quotes[i]);
  }

  // ---- Code blocks ----
  function languageOf(code) {
    var m = /(?:^|\s)language-(\S+)/.exec(code.className);
    return m ? m[1] : '';
  }

  // One polite live region for the page says "Copied" once the text is on the clipboard.
  var status = null;
  function announce(text) {
    if (!status) {
      status = document.createElement('p');
      status.className = 'docs-visually-hidden';
      status.setAttribute('role', 'status');
      document.body.appendChild(status);
    }
    status.textContent = '';
    window.setTimeout(function () { status.textContent = text; }, 50);
  }

  function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) return navigator.clipboard.writeText(text);
    // Served over plain HTTP from another host the clipboard API is missing.
    return new Promise(function (resolve, reject) {
      var area = document.createElement('textarea');
      area.value = text;
      area.setAttribute('readonly', '');
      area.className = 'docs-offscreen';
      document.body.appendChild(area);
      area.select();
      var done = document.execCommand('copy');
      document.body.removeChild(area);
      if (done) resolve();
      else reject(new Error('copy refused'));
    });
  }

  function addCopyButton(pre, code) {
    var frame = document.createElement('div');
    frame.className = 'docs-code';
    pre.parentNode.insertBefore(frame, pre);
    frame.appendChild(pre);
    var button = document.createElement('button');
    button.type = 'button';
    button.className = 'docs-copy';
    button.textContent = 'Copy';
    button.setAttribute('aria-label', 'Copy code');
    var reset = 0;
    button.addEventListener('click', function () {
      // The block's text as written in the fence; its final line break is the fence's, not
      // the reader's, and would run a pasted shell command at once.
      copyText(code.textContent.replace(/\n$/, '')).then(function () {
        button.textContent = 'Copied';
        announce('Copied');
        window.clearTimeout(reset);
        reset = window.setTimeout(function () { button.textContent = 'Copy'; }, 2000);
      }, function () {
        announce('Copying failed: select the text and copy it');
      });
    });
    frame.appendChild(button);
  }

  // The highlighter's name for the block's language, or '' when it knows none. Books often
  // add test flags after a comma ("rust,ignore"): the name before it counts then.
  function knownLanguage(hljs, name) {
    if (hljs.getLanguage(name)) return name;
    var first = name.split(',')[0];
    return first && hljs.getLanguage(first) ? first : '';
  }

  function highlight(blocks) {
    var hljs = window.hljs;
    for (var i = 0; i < blocks.length; i++) {
      var code = blocks[i];
      var language = knownLanguage(hljs, languageOf(code));
      if (!language) continue;
      // highlight() escapes the text it is given: the result holds only its own spans.
      code.innerHTML = hljs.highlight(code.textContent, { language: language, ignoreIllegals: true }).value;
      code.classList.add('hljs');
    }
  }

  function setUpCode(article) {
    var codes = article.querySelectorAll('pre > code');
    var named = [];
    for (var i = 0; i < codes.length; i++) {
      addCopyButton(codes[i].parentNode, codes[i]);
      if (languageOf(codes[i])) named.push(codes[i]);
    }
    // The highlighter is fetched only by pages that have code in a named language, and only
    // once the page has loaded, so that reading it does not wait for the colours.
    if (!named.length) return;
    if (window.hljs) return highlight(named);
    afterLoad(function () {
      var script = document.createElement('script');
      script.src = root + HIGHLIGHTER;
      script.onload = function () { if (window.hljs) highlight(named); };
      document.head.appendChild(script);
    });
  }

  function afterLoad(run) {
    if (document.readyState === 'complete') window.setTimeout(run, 0);
    else window.addEventListener('load', function () { window.setTimeout(run, 0); });
  }

  // ---- Heading links and the contents of the page ----
  function addAnchor(heading) {
    var link = document.createElement('a');
    link.className = 'docs-anchor';
    link.href = '#' + encodeURIComponent(heading.id);
    link.setAttribute('aria-label', 'Link to this section: ' + heading.textContent.trim());
    link.textContent = '#';
    heading.appendChild(link);
  }

  function buildContents(article, headings) {
    var nav = document.createElement('nav');
    nav.className = 'docs-toc';
    nav.setAttribute('aria-label', 'On this page');
    var inner = document.createElement('div');
    inner.className = 'docs-toc__inner';
    var title = document.createElement('p');
    title.className = 'docs-toc__title';
    title.textContent = 'On this page';
    // Below the wide layout the contents are a box above the text: closed until asked for,
    // so that a long list does not push the text off a phone's screen.
    var toggle = document.createElement('button');
    toggle.type = 'button';
    toggle.className = 'docs-toc__toggle';
    toggle.textContent = 'On this page';
    toggle.setAttribute('aria-expanded', 'false');
    toggle.setAttribute('aria-controls', 'docs_toc_list');
    var list = document.createElement('ul');
    list.className = 'docs-toc__list';
    list.id = 'docs_toc_list';
    function setOpen(open) {
      nav.classList.toggle('is-open', open);
      toggle.setAttribute('aria-expanded', open ? 'true' : 'false');
    }
    toggle.addEventListener('click', function () { setOpen(!nav.classList.contains('is-open')); });
    list.addEventListener('click', function (e) {
      if (e.target.closest && e.target.closest('a')) setOpen(false);
    });
    var links = [];
    for (var i = 0; i < headings.length; i++) {
      var item = document.createElement('li');
      item.className = 'docs-toc__item docs-toc__item--' + headings[i].tagName.toLowerCase();
      var link = document.createElement('a');
      link.href = '#' + encodeURIComponent(headings[i].id);
      link.textContent = headings[i].textContent.trim();
      item.appendChild(link);
      list.appendChild(item);
      links.push(link);
    }
    inner.appendChild(title);
    inner.appendChild(toggle);
    inner.appendChild(list);
    nav.appendChild(inner);
    var h1 = article.querySelector('.docs-article__title');
    article.insertBefore(nav, h1 ? h1.nextSibling : article.firstChild);
    article.parentNode.classList.add('docs-main--toc');
    return links;
  }

  // The current heading is the last one whose top has passed below the header, or the last of
  // all once the page is scrolled to its end.
  function trackCurrent(headings, links) {
    var header = document.querySelector('.docs-header');
    var marked = -1;
    function update() {
      var line = (header ? header.getBoundingClientRect().bottom : 0) + 24;
      var current = 0;
      for (var i = 0; i < headings.length; i++) {
        if (headings[i].getBoundingClientRect().top <= line) current = i;
        else break;
      }
      var doc = document.documentElement;
      if (window.scrollY > 0 && window.innerHeight + window.scrollY >= doc.scrollHeight - 2) current = headings.length - 1;
      if (current === marked) return;
      if (marked >= 0) {
        links[marked].removeAttribute('aria-current');
      }
      links[current].setAttribute('aria-current', 'true');
      marked = current;
    }
    var pending = false;
    window.addEventListener('scroll', function () {
      if (pending) return;
      pending = true;
      window.requestAnimationFrame(function () {
        pending = false;
        update();
      });
    }, { passive: true });
    window.addEventListener('resize', update);
    update();
  }

  function setUpHeadings(article) {
    var all = article.querySelectorAll('h2[id], h3[id], h4[id]');
    var listed = [];
    for (var i = 0; i < all.length; i++) {
      if (all[i].tagName !== 'H4') listed.push(all[i]);
    }
    // Only articles get contents, and only when there are two places to go to.
    var links = article.classList.contains('docs-article--page') && listed.length >= 2 ? buildContents(article, listed) : null;
    for (var j = 0; j < all.length; j++) addAnchor(all[j]);
    if (links) trackCurrent(listed, links);
  }

  function start() {
    var article = document.querySelector('.docs-article');
    if (!article) return;
    makeCallouts(article);
    setUpCode(article);
    setUpHeadings(article);
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
