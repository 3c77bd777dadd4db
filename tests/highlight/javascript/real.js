/**
 * A small event emitter and a fetch helper, written the way popular
 * front-end libraries write theirs.
 * @module emitter
 */
'use strict';

const DEFAULTS = Object.freeze({ retries: 3, timeout: 1.5e3, base: "/api/" });
const ESCAPES = /[&<>"'`]/g;
const RE_TRAILING = /\/+$/;

export class Emitter {
  #listeners = new Map();

  on(type, fn) {
    if (typeof fn !== 'function') throw new TypeError(`listener for "${type}" is not a function`);
    const list = this.#listeners.get(type) ?? [];
    list.push(fn);
    this.#listeners.set(type, list);
    return () => this.off(type, fn);
  }

  off(type, fn) {
    const list = this.#listeners.get(type);
    if (!list) return false;
    const i = list.indexOf(fn);
    if (i >= 0) list.splice(i, 1);
    return i >= 0;
  }

  emit(type, ...args) {
    for (const fn of [...(this.#listeners.get(type) || [])]) {
      try {
        fn.apply(this, args);
      } catch (err) {
        console.error(`[emitter] ${type}: ${err && err.message}`);
      }
    }
  }
}

export function escapeHtml(text) {
  return String(text).replace(ESCAPES, (c) => `&#${c.charCodeAt(0)};`);
}

function joinUrl(base, path) {
  return base.replace(RE_TRAILING, '') + '/' + path.replace(/^\/+/, '');
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export async function getJson(path, { retries = DEFAULTS.retries, signal } = {}) {
  let lastError = null;
  for (let attempt = 0; attempt <= retries; attempt++) {
    try {
      const response = await fetch(joinUrl(DEFAULTS.base, path), {
        headers: { 'Accept': 'application/json', "X-Requested-With": "fetch" },
        signal,
      });
      if (!response.ok) throw new Error(`HTTP ${response.status} for ${path}`);
      return await response.json();
    } catch (e) {
      lastError = e;
      await sleep(2 ** attempt * 100 + Math.random() * 0x40);
    }
  }
  throw lastError;
}

// A template literal inside the ${...} of another nests: the code inside is code.
const html = `
  <ul class="items">
    ${['a', 'b'].map((x) => `<li>${escapeHtml(x)}</li>`).join('\n    ')}
  </ul>`;

/* A block comment with a "string" and a `template` inside. */
let counter = 0, ratio = .5, big = 9007199254740991n, mask = 0b1010_1010, octal = 0o755;
counter += ratio > 0.25 ? 1 : -1; // keep it simple
const label = counter === 1 ? 'one' : "many \"quoted\"";
export default { Emitter, escapeHtml, getJson, html, label, mask, octal, big };
