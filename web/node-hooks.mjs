// Lets Node import the page's sources that load the core (web/src/core.js):
// the core's bare name resolved to the built module, as the page's build
// resolves it. Registered by a script before it imports them:
//   register('../web/node-hooks.mjs', import.meta.url);
import { pathToFileURL } from 'node:url';
import { CORE_MODULE, CORE_NAME } from './built-modules.mjs';

export async function resolve(specifier, context, nextResolve) {
  if (specifier === CORE_NAME) return { url: pathToFileURL(CORE_MODULE).href, shortCircuit: true };
  return nextResolve(specifier, context);
}
