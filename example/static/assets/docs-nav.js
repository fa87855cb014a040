// Pelmora Docs: the header's controls and the sidebar. The sidebar opens with the current page
// in view; on narrow screens the menu button opens it as a panel over the content, which
// Escape, a choice or a tap outside closes. The scheme toggle remembers its choice in
// localStorage under "docs-scheme"; the template's first script applies it before painting.
(function () {
  'use strict';

  var PHONE = window.matchMedia('(max-width: 768px)');

  // The box that scrolls the sidebar's list: the panel itself on a phone, the sticky inner
  // column beside the content.
  function scrollerOf(sidebar) {
    var inner = sidebar.querySelector('.docs-sidebar__inner');
    if (inner && inner.scrollHeight > inner.clientHeight + 1) return inner;
    return sidebar;
  }

  // Scrolls the sidebar (never the page) so that the current entry sits in the middle of it.
  function revealCurrent(sidebar) {
    var current = sidebar.querySelector('[aria-current="page"]');
    if (!current) return null;
    var scroller = scrollerOf(sidebar);
    var box = scroller.getBoundingClientRect();
    var link = current.getBoundingClientRect();
    var visibleTop = Math.max(box.top, 0);
    var visibleBottom = Math.min(box.bottom, window.innerHeight);
    if (link.top < visibleTop || link.bottom > visibleBottom) {
      scroller.scrollTop += link.top - box.top - (Math.min(box.height, visibleBottom - box.top) - link.height) / 2;
    }
    return current;
  }

  function setUpMenu(sidebar) {
    var button = document.querySelector('.docs-nav-toggle');
    if (!button || button.getAttribute('aria-controls') !== sidebar.id) return;
    var header = document.querySelector('.docs-header');
    var scrim = document.createElement('div');
    scrim.className = 'docs-scrim';
    scrim.hidden = true;
    sidebar.parentNode.insertBefore(scrim, sidebar.nextSibling);

    function isOpen() {
      return button.getAttribute('aria-expanded') === 'true';
    }

    function open() {
      // The panel starts below the header, whose height depends on how its parts wrap.
      if (header) document.documentElement.style.setProperty('--docs-menu-top', header.getBoundingClientRect().bottom + 'px');
      button.setAttribute('aria-expanded', 'true');
      sidebar.classList.add('is-open');
      scrim.hidden = false;
      var target = revealCurrent(sidebar) || sidebar.querySelector('a[href]');
      if (target && PHONE.matches) target.focus({ preventScroll: true });
    }

    function close(giveFocusBack) {
      if (!isOpen()) return;
      button.setAttribute('aria-expanded', 'false');
      sidebar.classList.remove('is-open');
      scrim.hidden = true;
      if (giveFocusBack) button.focus();
    }

    button.addEventListener('click', function () {
      if (isOpen()) close(false);
      else open();
    });
    document.addEventListener('keydown', function (e) {
      if (e.key === 'Escape' && isOpen()) close(true);
    });
    scrim.addEventListener('click', function () { close(true); });
    document.addEventListener('click', function (e) {
      if (!isOpen() || button.contains(e.target)) return;
      if (!sidebar.contains(e.target)) close(true);
      else if (e.target.closest('a[href]')) close(true);
    });
    // Tabbing past the panel leaves it: close it so that it does not hide where focus went.
    sidebar.addEventListener('focusout', function (e) {
      if (!isOpen() || !PHONE.matches || !e.relatedTarget) return;
      if (!sidebar.contains(e.relatedTarget) && !button.contains(e.relatedTarget)) close(false);
    });
  }

  function setUpSchemeToggle() {
    var button = document.querySelector('.docs-scheme-toggle');
    if (!button) return;
    var root = document.documentElement;
    var systemDark = window.matchMedia('(prefers-color-scheme: dark)');
    function isDark() {
      var chosen = root.getAttribute('data-scheme');
      return chosen ? chosen === 'dark' : systemDark.matches;
    }
    function show() {
      button.setAttribute('aria-pressed', isDark() ? 'true' : 'false');
    }
    button.addEventListener('click', function () {
      var scheme = isDark() ? 'light' : 'dark';
      root.setAttribute('data-scheme', scheme);
      try {
        localStorage.setItem('docs-scheme', scheme);
      } catch (e) { /* storage off: the choice lasts for this page only */ }
      show();
    });
    if (systemDark.addEventListener) systemDark.addEventListener('change', show);
    show();
  }

  function start() {
    var sidebar = document.getElementById('docs_sidebar');
    if (sidebar) {
      revealCurrent(sidebar);
      setUpMenu(sidebar);
    }
    setUpSchemeToggle();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
