// docs-serve: reloads the page when a build succeeds (keeping the scroll position), shows the
// fatal line of a failed build over the page, and the page's own warnings in a panel that
// can be closed. Text from the build is only ever set as text, never parsed as HTML.
//
// The tag comes before the page's own markup and runs at once, but the page's elements can
// still shadow what is read later: <img name="createElement"> hides document.createElement,
// <img name="addEventListener"> the window's. So everything taken from document or window
// is taken through the prototypes, which no element can shadow.
(() => {
  const doc = document;
  const docGet = (name) => Object.getOwnPropertyDescriptor(Document.prototype, name).get.call(doc);
  const self = docGet('currentScript');
  const root = docGet('documentElement');
  const createElement = (tag) => Document.prototype.createElement.call(doc, tag);
  const listen = (target, type, fn, options) => EventTarget.prototype.addEventListener.call(target, type, fn, options);
  const loaded = () => docGet('readyState') !== 'loading';
  let pageBuild = Number(self.dataset.docsServeBuild);
  const missing = self.dataset.docsServeMissing !== undefined;
  const warnings = JSON.parse(self.dataset.docsServeWarnings || '[]');
  const base = '/__docs-serve/';
  const scrollKey = 'docs-serve-scroll ' + location.pathname;
  const closedKey = 'docs-serve-closed ' + location.pathname;

  const saved = sessionStorage.getItem(scrollKey);
  if (saved !== null) {
    sessionStorage.removeItem(scrollKey);
    const [x, y] = JSON.parse(saved);
    const restore = () => window.scrollTo(x, y);
    if (docGet('readyState') === 'complete') restore();
    else listen(window, 'load', restore, { once: true });
    restore();
  }

  function box(id, css) {
    const host = createElement('div');
    host.id = id;
    const root = host.attachShadow({ mode: 'open' });
    const inner = createElement('div');
    Object.assign(inner.style, {
      position: 'fixed', zIndex: '2147483647', boxSizing: 'border-box', font: '14px/1.45 ui-monospace, monospace',
      whiteSpace: 'pre-wrap', overflowWrap: 'anywhere', boxShadow: '0 4px 18px rgba(0,0,0,.35)', ...css,
    });
    root.append(inner);
    return { host, inner };
  }

  let overlay = null;
  function showFatal(line, context) {
    if (!overlay) {
      overlay = box('docs-serve-overlay', {
        top: '0', left: '0', right: '0', padding: '16px 20px', background: '#7f1d1d', color: '#fff',
      });
      overlay.inner.setAttribute('role', 'alert');
      root.append(overlay.host);
    }
    overlay.inner.textContent =
      'The build failed; this page is from an earlier build.\n' + line + (context ? '\n\n' + context : '');
  }
  function hideFatal() {
    if (overlay) overlay.host.remove();
    overlay = null;
  }

  function showWarnings() {
    const text = warnings.join('\n');
    if (warnings.length === 0 || sessionStorage.getItem(closedKey) === text) return;
    const panel = box('docs-serve-warnings', {
      bottom: '12px', right: '12px', maxWidth: 'min(640px, calc(100vw - 24px))', maxHeight: '40vh',
      overflow: 'auto', padding: '10px 40px 10px 14px', background: '#fffbeb', color: '#451a03',
      border: '1px solid #d97706', borderRadius: '6px',
    });
    panel.inner.setAttribute('role', 'region');
    panel.inner.setAttribute('aria-label', 'Build warnings for this page');
    const list = createElement('div');
    list.className = 'lines';
    list.textContent = text;
    const close = createElement('button');
    close.type = 'button';
    close.textContent = '\u00d7';
    close.setAttribute('aria-label', 'Close the warnings');
    Object.assign(close.style, {
      position: 'absolute', top: '4px', right: '6px', font: '20px/1 sans-serif', padding: '4px 8px',
      border: '0', background: 'transparent', color: 'inherit', cursor: 'pointer',
    });
    close.addEventListener('click', () => {
      sessionStorage.setItem(closedKey, text);
      panel.host.remove();
    });
    panel.inner.append(list, close);
    root.append(panel.host);
  }

  // A site path as the server writes it ("/migrate/a b/"), whatever the browser escaped.
  const sitePath = (p) => {
    let path = p.endsWith('/index.html') ? p.slice(0, -'index.html'.length) : p;
    try {
      path = decodeURI(path);
    } catch {
      // kept as it is
    }
    return path;
  };
  const safePath = (p) => typeof p === 'string' && p.startsWith('/') && !p.startsWith('//');

  // The page's file went elsewhere in a build after this page's: its new address, or null.
  function movedTo(state) {
    const here = sitePath(location.pathname);
    for (const [from, to, build] of state.moves || []) {
      if (build > pageBuild && to && safePath(to) && sitePath(from) === here) return to;
    }
    return null;
  }

  // The stylesheets of the page at these site paths, loaded again; the old one goes once the
  // new one is in, so the page never shows unstyled.
  function swapStyles(paths) {
    const wanted = new Set(paths.map(sitePath));
    const links = Document.prototype.querySelectorAll.call(doc, 'link[rel~="stylesheet"][href]');
    for (const link of links) {
      const url = new URL(link.href, location.href);
      if (url.origin !== location.origin || !wanted.has(sitePath(url.pathname))) continue;
      url.searchParams.set('docs-serve', String(Date.now()));
      const fresh = link.cloneNode();
      fresh.href = url.href;
      listen(fresh, 'load', () => link.remove(), { once: true });
      listen(fresh, 'error', () => link.remove(), { once: true });
      link.after(fresh);
    }
  }

  // On a "not found" page: the pages that moved or came lately, as links.
  let told = null;
  function showMissing(state) {
    const moves = (state.moves || []).filter(([from]) => safePath(from));
    const added = (state.added || []).filter(safePath);
    if (told) told.host.remove();
    told = box('docs-serve-missing', {
      bottom: '12px', left: '12px', maxWidth: 'min(640px, calc(100vw - 24px))', maxHeight: '50vh',
      overflow: 'auto', padding: '10px 14px', background: '#eff6ff', color: '#172554',
      border: '1px solid #2563eb', borderRadius: '6px',
    });
    told.inner.setAttribute('role', 'region');
    told.inner.setAttribute('aria-label', 'Pages that changed lately');
    const line = (text) => {
      const div = createElement('div');
      div.textContent = text;
      told.inner.append(div);
      return div;
    };
    const link = (to) => {
      const a = createElement('a');
      a.href = to;
      a.textContent = to;
      a.style.color = 'inherit';
      return a;
    };
    line('No page has this address in the preview now.');
    if (moves.length === 0 && added.length === 0) line('No page moved or came lately.');
    for (const [from, to] of moves) {
      const div = line(from + (to ? ' moved to ' : ' is gone'));
      if (to && safePath(to)) div.append(link(to));
    }
    const movedTo = new Set(moves.map(([, to]) => to));
    for (const to of added) {
      if (movedTo.has(to)) continue;
      line('new: ').append(link(to));
    }
    root.append(told.host);
  }

  function onState(state) {
    if (missing && state.ok) showMissing(state);
    if (!state.ok) {
      showFatal(state.fatal, state.context);
      return;
    }
    const to = movedTo(state);
    if (to) {
      location.replace(to + location.hash);
      return;
    }
    if (state.build === pageBuild + 1 && (state.styles || []).length > 0) {
      swapStyles(state.styles);
      pageBuild = state.build;
      hideFatal();
      return;
    }
    if (state.build !== pageBuild) {
      sessionStorage.setItem(scrollKey, JSON.stringify([window.scrollX, window.scrollY]));
      location.reload();
      return;
    }
    hideFatal();
  }

  const receive = (data) => onState(JSON.parse(data));
  if (typeof SharedWorker === 'function') {
    // From the origin: a <base> of the page does not move it.
    const worker = new SharedWorker(location.origin + base + 'worker.js');
    worker.port.onmessage = (event) => receive(event.data);
    worker.port.start();
    listen(window, 'pagehide', () => worker.port.postMessage('bye'));
  } else {
    const stream = new EventSource(location.origin + base + 'events');
    stream.onmessage = (event) => receive(event.data);
  }
  if (loaded()) showWarnings();
  else listen(doc, 'DOMContentLoaded', showWarnings, { once: true });
})();
